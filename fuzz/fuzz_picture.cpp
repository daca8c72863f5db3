// Picture loading, as the window loads 1.jpg and 2.jpg.
//
// The pixel count per input is bounded here, below the decoder's own bound: a stream whose frame
// header declares more than kMaxFuzzPixels pixels, and no more than the decoder accepts, is passed
// over. The decoder makes up every pixel of the picture its header declares, whatever the data
// after it holds, so a few hundred bytes can ask for a full decode of a large picture, and inputs
// like that would take most of the fuzzer's time. Headers above the decoder's bound still go in:
// it refuses them as soon as it has read them. Streams whose header libjpeg cannot read go in as
// they are.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/jpeg_frame_size.h"
#include "toolkit/jpeg/jpeg_format.h"

namespace {

// 256 x 256, and a row as wide as a JPEG stream can declare.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 16;

void LoadBoundedPicture(std::span<const std::uint8_t> input) {
  const auto pixels = toolkit::fuzzing::DeclaredPixels(input);
  if (pixels && *pixels > kMaxFuzzPixels && *pixels <= toolkit::kMaxPixels) return;
  toolkit::fuzzing::LoadPictureInput(input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(LoadBoundedPicture, data, size);
}
