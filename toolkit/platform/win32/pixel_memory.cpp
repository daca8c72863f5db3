#include "toolkit/platform/pixel_memory.h"

namespace toolkit {

// Large pages on Windows need a privilege that ordinary users lack: pixels come from the heap.
PixelBuffer AllocatePixels(std::size_t size) {
  return PixelBuffer(new std::uint8_t[size], PixelFree{size});
}

void PixelFree::operator()(std::uint8_t* pixels) const noexcept { delete[] pixels; }

}  // namespace toolkit
