# Runs formconv on a good and a bad file; invoked by ctest with FORMCONV and WORK_DIR set.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")


# Wrong usage.
execute_process(COMMAND "${FORMCONV}" only-one RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 2 OR NOT err MATCHES "usage: formconv INPUT OUTPUT")
  message(FATAL_ERROR "wrong usage gave exit code ${code} and: ${err}")
endif()

# A good file converts.
file(WRITE "${WORK_DIR}/good.form" "object Form1: TForm1\n  Left = 538\nend\n")
execute_process(COMMAND "${FORMCONV}" "${WORK_DIR}/good.form" "${WORK_DIR}/good.bin"
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "good file failed with ${code}: ${err}")
endif()
file(READ "${WORK_DIR}/good.bin" hex HEX)
set(expected "54504630" "06" "54466f726d31" "05" "466f726d31" "04" "4c656674" "031a02" "0000")
string(JOIN "" expected ${expected})
if(NOT hex STREQUAL expected)
  message(FATAL_ERROR "good.bin is ${hex}, expected ${expected}")
endif()
if(EXISTS "${WORK_DIR}/good.bin.tmp")
  message(FATAL_ERROR "temporary file left behind")
endif()

# A bad file reports file:line:column and writes nothing.
file(WRITE "${WORK_DIR}/bad.form" "object Form1: TForm1\n  Left 538\nend\n")
execute_process(COMMAND "${FORMCONV}" "${WORK_DIR}/bad.form" "${WORK_DIR}/bad.bin"
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "^formconv: [^\n]*bad\\.form:2:8: expected '='")
  message(FATAL_ERROR "bad file gave exit code ${code} and: ${err}")
endif()
if(EXISTS "${WORK_DIR}/bad.bin" OR EXISTS "${WORK_DIR}/bad.bin.tmp")
  message(FATAL_ERROR "a failed run left an output file")
endif()

# A missing input is an error too.
execute_process(COMMAND "${FORMCONV}" "${WORK_DIR}/missing.form" "${WORK_DIR}/missing.bin"
  RESULT_VARIABLE code ERROR_VARIABLE err)
if(NOT code EQUAL 1 OR NOT err MATCHES "missing\\.form")
  message(FATAL_ERROR "missing input gave exit code ${code} and: ${err}")
endif()
