// Picture loading, as the window loads 1.jpg and 2.jpg.
//
// The pixel count per input is bounded here: a stream whose frame header declares more than
// kMaxFuzzPixels pixels is loaded for two visible regions only, not as a whole picture. The
// decoder makes up every pixel its header declares, whatever the data after it holds, so a few
// hundred bytes can ask for a full decode of a large picture, and inputs like that would take
// most of the fuzzer's time. Streams whose header libjpeg cannot read go in as they are.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/jpeg_frame_size.h"

namespace {

// 256 x 256, and a row as wide as a JPEG stream can declare.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 16;

void LoadBoundedPicture(std::span<const std::uint8_t> input) {
  const auto pixels = toolkit::fuzzing::DeclaredPixels(input);
  toolkit::fuzzing::LoadPictureInput(input, !pixels || *pixels <= kMaxFuzzPixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(LoadBoundedPicture, data, size);
}
