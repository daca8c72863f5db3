# Helpers for the icon checks, on identify (Debian package imagemagick) and icotool (icoutils).

# Sets out to the standard output of the command; fails when it fails or reports anything on
# stderr (icotool reports a malformed image there and still exits with 0).
function(RunTool out)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT err STREQUAL "")
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "${command}: exit status ${code}\n${err}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# Fails unless path is a PNG of size x size pixels.
function(ExpectPng path size)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing")
  endif()
  RunTool(seen identify -format "%m %wx%h" "${path}")
  if(NOT seen STREQUAL "PNG ${size}x${size}")
    message(FATAL_ERROR "${path} is ${seen}, not PNG ${size}x${size}")
  endif()
endfunction()
