# Run as a script: writes a C++ source holding the given files as the program's linked resources.
#   cmake -DOUTPUT=out.cpp -DNAMES="TFORM1|OTHER" -DFILES="a.bin|b.bin" -P EmbedResources.cmake
string(REPLACE "|" ";" NAMES "${NAMES}")
string(REPLACE "|" ";" FILES "${FILES}")
list(LENGTH NAMES count)
set(body "")
set(table "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET NAMES ${i} name)
  list(GET FILES ${i} file)
  file(READ "${file}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "constexpr std::uint8_t kData${i}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", kData${i}},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from the program's resource files.\n"
  "#include \"toolkit/platform/linked_resources.h\"\n\nnamespace toolkit {\nnamespace {\n${body}"
  "constexpr EmbeddedResource kResources[] = {\n${table}};\n}  // namespace\n\n"
  "std::span<const EmbeddedResource> LinkedResources() { return kResources; }\n\n"
  "}  // namespace toolkit\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
