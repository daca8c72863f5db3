#pragma once

#include <ostream>

namespace toolkit {

// Places and areas in pixels, on the screen or in a window's client area.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
  // Whether the pixel at x, y lies inside: the right and bottom edges are outside.
  bool Contains(int x, int y) const { return x >= left && x < Right() && y >= top && y < Bottom(); }
  Point Centre() const { return {left + width / 2, top + height / 2}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// As X11 geometry: "WIDTHxHEIGHT+LEFT+TOP".
inline std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << rect.width << "x" << rect.height << "+" << rect.left << "+" << rect.top;
}

}  // namespace toolkit
