# The Windows program is reproducible: one commit builds to the same bytes wherever and whenever it
# is built. The linker writes no time stamp; the compiler names files relative to the source and
# build directories; and the linker leaves out the debugging symbols of the libraries linked
# statically, which name the directories those were built in.
if(MINGW)
  set(prefix_maps
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}/=")
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${prefix_maps}>")
  add_link_options(-Wl,--no-insert-timestamp -Wl,--strip-debug)
endif()
