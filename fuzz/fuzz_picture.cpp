// Picture loading, as the window loads 1.jpg and 2.jpg.
//
// The pixel count per input is bounded here: a stream whose frame header declares more than
// kMaxFuzzPixels pixels is loaded for two visible regions only, not as a whole picture. The
// decoder makes up every pixel its header declares, whatever the data after it holds, so a few
// hundred bytes can ask for a full decode of a large picture, and inputs like that would take
// most of the fuzzer's time. Streams whose header libjpeg cannot read go in as they are.
//
// Every input is also loaded for smaller regions and compared with the largest load, which checks
// the decoder's region path; on a libjpeg the path is not proven on every load would decode the
// whole picture and the comparison would hold whatever the path does, so the target refuses to
// run there.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  toolkit::fuzzing::LoadPictureInput(input, !pixels || *pixels <= kMaxFuzzPixels);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (!toolkit::JpegRegionPathProven()) {
    std::fputs(
        "fuzz_picture: the libjpeg linked is none the region path is proven on "
        "(kProvenJpegLibraries); its region path would go unchecked\n",
        stderr);
    std::exit(1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return toolkit::fuzzing::RunOneInput(LoadBoundedPicture, data, size);
}
