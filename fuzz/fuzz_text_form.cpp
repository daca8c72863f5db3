// The text-to-binary converter, and the reader on whatever it accepts.

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(toolkit::fuzzing::ConvertTextInput, data, size);
}
