// The binary component stream reader, filling a test form.

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(toolkit::fuzzing::ReadStreamInput, data, size);
}
