# form_resource(<out_var> <text file> <NAME>): converts a layout description in text form to its
# binary stream at build time; <out_var> receives the path of the binary file.
function(form_resource out_var text_file)
  get_filename_component(stem "${text_file}" NAME_WE)
  set(binary "${CMAKE_CURRENT_BINARY_DIR}/${stem}.bin")
  add_custom_command(
    OUTPUT "${binary}"
    COMMAND formconv "${text_file}" "${binary}"
    DEPENDS formconv "${text_file}"
    COMMENT "Converting ${stem} layout description to its binary stream"
    VERBATIM)
  set(${out_var} "${binary}" PARENT_SCOPE)
endfunction()

# embed_resources(<target> NAME file [NAME file ...]): adds a generated source to <target> that
# links the files in as the program's resources: on Windows a resource script that makes each file
# an RCDATA resource under its name, elsewhere a C++ table.
function(embed_resources target)
  set(names "")
  set(files "")
  while(ARGN)
    list(POP_FRONT ARGN name file)
    list(APPEND names "${name}")
    list(APPEND files "${file}")
  endwhile()
  if(WIN32)
    set(script "")
    foreach(name file IN ZIP_LISTS names files)
      string(APPEND script "${name} RCDATA \"${file}\"\n")
    endforeach()
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc")
    file(CONFIGURE OUTPUT "${output}" CONTENT "${script}" @ONLY)
    target_sources(${target} PRIVATE "${output}")
    # The resource compiler reports no dependencies of its own.
    set_property(SOURCE "${output}" APPEND PROPERTY OBJECT_DEPENDS ${files})
    return()
  endif()
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  # Lists travel to the script joined with "|": a ";" would split the command's arguments.
  string(REPLACE ";" "|" names_arg "${names}")
  string(REPLACE ";" "|" files_arg "${files}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${output}" "-DNAMES=${names_arg}" "-DFILES=${files_arg}"
            -P "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake"
    DEPENDS ${files} "${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake"
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
endfunction()
