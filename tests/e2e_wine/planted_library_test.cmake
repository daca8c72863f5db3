# The Windows program in a folder of its own beside the sample pictures and a library named like
# Windows' accessibility library (oleacc.dll), run under Wine with Wine's own copy of that library
# second to one found on the search path:
#  - a program that imports the library, started from the folder, takes the planted one (else
#    this Wine cannot show what the test looks for);
#  - the accessibility probe, against the program in the folder, reads the window as before, and
#    the program has not loaded the planted library.
#
#   cmake -DWINE_RUN=... -DPROGRAM=... -DLIBRARY=... -DIMPORTER=... -DPROBE=... -DSAMPLES=...
#         -DFOLDER=... -P planted_library_test.cmake
#
# WINEPREFIX comes from the environment. FOLDER is made afresh.
foreach(input WINE_RUN PROGRAM LIBRARY IMPORTER PROBE SAMPLES FOLDER)
  if("${${input}}" STREQUAL "")
    message(FATAL_ERROR "${input} is not given")
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY_FILE "${PROGRAM}" "${FOLDER}/horoscope.exe")
file(COPY_FILE "${IMPORTER}" "${FOLDER}/oleacc_importer.exe")
file(COPY_FILE "${LIBRARY}" "${FOLDER}/oleacc.dll")
foreach(picture 1.jpg 2.jpg)
  file(COPY_FILE "${SAMPLES}/${picture}" "${FOLDER}/${picture}")
endforeach()

# Runs a Windows program under Wine with the planted library preferred to Wine's own, the .NET
# and HTML engines left out as scripts/wine-run leaves them; `output` gets what it printed.
function(run_with_native_oleacc exit_code output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "WINEDLLOVERRIDES=mscoree,mshtml=;oleacc=n,b"
      "${WINE_RUN}" ${ARGN}
    RESULT_VARIABLE code
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out
    TIMEOUT 240)
  set(${exit_code} "${code}" PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

function(loaded_by executable result)
  if(EXISTS "${FOLDER}/${executable}.planted-library-loaded")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

run_with_native_oleacc(code out "${FOLDER}/oleacc_importer.exe")
loaded_by(oleacc_importer.exe taken)
if(NOT taken)
  message(FATAL_ERROR "A program that imports oleacc.dll did not take the one in its folder "
    "(exit code ${code}): Wine here does not search the program's folder first.\n${out}")
endif()

run_with_native_oleacc(code out "${PROBE}" "${FOLDER}/horoscope.exe" "${FOLDER}")
message("${out}")
loaded_by(horoscope.exe taken)
if(taken)
  message(FATAL_ERROR "horoscope.exe loaded the oleacc.dll left in its folder")
endif()
if(NOT code EQUAL 0)
  message(FATAL_ERROR "The accessibility probe failed against the program in the folder "
    "(exit code ${code})")
endif()
