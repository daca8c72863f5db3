#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "testkit/geometry.h"

namespace testing_support {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& colour);

// An RGB picture: a screenshot or a decoded file.
class Image {
 public:
  Image() = default;
  Image(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb& At(int x, int y) { return pixels_[Index(x, y)]; }
  const Rgb& At(int x, int y) const { return pixels_[Index(x, y)]; }
  const Rgb& At(Point point) const { return At(point.x, point.y); }

  // Writes a PNG for a person to look at; throws when it cannot.
  void SavePng(const std::filesystem::path& path) const;

 private:
  std::size_t Index(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// Dark enough to be text on the light default theme.
bool IsInk(const Rgb& colour);
// The smallest rectangle around the ink inside `region`, if there is any.
std::optional<Rect> InkBox(const Image& image, const Rect& region);
// The runs of rows of `region` that hold ink, each as its [top, bottom) rows; runs closer than
// three rows are one (the accents and dots of a line of text).
std::vector<std::pair<int, int>> InkBands(const Image& image, const Rect& region);
// Whether every pixel of `region` has the colour `colour`.
bool Uniform(const Image& image, const Rect& region, const Rgb& colour);

}  // namespace testing_support
