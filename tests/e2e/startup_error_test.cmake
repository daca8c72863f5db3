# Runs the program without a display and checks that start-up fails as it should.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY "${PROGRAM}"
  RESULT_VARIABLE exit_code
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT exit_code EQUAL 1)
  message(FATAL_ERROR "exit code ${exit_code}, expected 1\nstdout: ${out}\nstderr: ${err}")
endif()
if(NOT err MATCHES "^horoscope: cannot open display")
  message(FATAL_ERROR "unexpected message on stderr: ${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "unexpected output on stdout: ${out}")
endif()
