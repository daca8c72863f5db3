#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace toolkit {

// Frees what AllocatePixels gave out; it needs the size it was asked for.
struct PixelFree {
  std::size_t size = 0;
  void operator()(std::uint8_t* pixels) const noexcept;
};

using PixelBuffer = std::unique_ptr<std::uint8_t[], PixelFree>;

// Uninitialised memory for `size` bytes of pixels; throws std::bad_alloc.
//
// A decoder writes a picture's pixels once, all of them, right after they are allocated, so
// for a photograph the first touch of fresh memory is a large part of loading it: one page fault
// per 4 KiB page, 23,000 of them for 24 megapixels. Where the system can, large blocks are
// therefore placed on large-page boundaries and marked for transparent huge pages, which takes
// that to one fault per 2 MiB. Small blocks come from the ordinary heap.
PixelBuffer AllocatePixels(std::size_t size);

}  // namespace toolkit
