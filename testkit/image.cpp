/*
 * Keeps a picture as one vector of three-byte pixels, row after row, and searches rectangles of it
 * for dark pixels or for one flat colour. The searches read through At and so through Index, which
 * throws for a region that reaches outside the picture. Right() and Bottom() are taken as the
 * first column and row past the region.
 */
#include "testkit/image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "rgb(" << int{colour.r} << ", " << int{colour.g} << ", " << int{colour.b} << ")";
}

Image::Image(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

std::size_t Image::Index(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) +
                            " outside the image");
  }
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x);
}

void Image::SavePng(const std::filesystem::path& path) const {
  static_assert(sizeof(Rgb) == 3);
  // The pixbuf borrows the pixels without copying or freeing them; its row stride of width * 3
  // holds because Rgb has no padding.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(reinterpret_cast<const guchar*>(pixels_.data()), GDK_COLORSPACE_RGB,
                               FALSE, 8, width_, height_, width_ * 3, nullptr, nullptr);
  GError* error = nullptr;
  gboolean saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot write " + path.string() + ": " + message);
  }
}

bool IsInk(const Rgb& colour) {
  // The weights add up to 1000, so the result stays within 0 to 255. Pure red gives 76 and counts
  // as ink; pure green gives 149 and does not.
  int luminance = (299 * colour.r + 587 * colour.g + 114 * colour.b) / 1000;
  return luminance < 100;
}

// The box starts inside out, so the first ink pixel sets all four edges, and a region without ink
// leaves right <= left.
std::optional<Rect> InkBox(const Image& image, const Rect& region) {
  int left = region.Right();
  int top = region.Bottom();
  int right = region.left;
  int bottom = region.top;
  for (int y = region.top; y < region.Bottom(); ++y) {
    for (int x = region.left; x < region.Right(); ++x) {
      if (!IsInk(image.At(x, y))) continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (right <= left) return std::nullopt;
  return Rect{left, top, right - left, bottom - top};
}

std::vector<std::pair<int, int>> InkBands(const Image& image, const Rect& region) {
  constexpr int kJoinedGap = 3;
  std::vector<std::pair<int, int>> bands;
  for (int y = region.top; y < region.Bottom(); ++y) {
    bool ink = false;
    for (int x = region.left; x < region.Right() && !ink; ++x) ink = IsInk(image.At(x, y));
    if (!ink) continue;
    // The difference is the number of blank rows between: after a band ending at 5, ink in row 7
    // joins it and ink in row 8 starts another.
    if (!bands.empty() && y - bands.back().second < kJoinedGap) {
      bands.back().second = y + 1;
    } else {
      bands.emplace_back(y, y + 1);
    }
  }
  return bands;
}

bool Uniform(const Image& image, const Rect& region, const Rgb& colour) {
  for (int y = region.top; y < region.Bottom(); ++y) {
    for (int x = region.left; x < region.Right(); ++x) {
      if (!(image.At(x, y) == colour)) return false;
    }
  }
  return true;
}

}  // namespace testing_support
