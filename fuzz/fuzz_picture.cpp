// Picture loading, as the window loads 1.jpg and 2.jpg.

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(toolkit::fuzzing::LoadPictureInput, data, size);
}
