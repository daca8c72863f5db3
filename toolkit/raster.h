#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace toolkit {

// A decoded picture: 32 bits per pixel, bytes blue, green, red, unused in memory order, rows top
// to bottom. That is what both cairo's RGB24 surfaces and Windows' 32-bit DIBs expect on a
// little-endian machine, so backends draw it without converting. A raster of no pixels is an
// empty picture.
class Raster {
 public:
  static constexpr int kBytesPerPixel = 4;

  Raster() = default;
  // Leaves the pixels uninitialised: the decoder writes every one of them.
  Raster(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t Stride() const { return static_cast<std::size_t>(width_) * kBytesPerPixel; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * Stride(); }
  const std::uint8_t* Row(int y) const {
    return pixels_.get() + static_cast<std::size_t>(y) * Stride();
  }
  const std::uint8_t* Pixels() const { return pixels_.get(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<std::uint8_t[]> pixels_;
};

}  // namespace toolkit
