#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "testkit/geometry.h"

namespace testing_support {

// The integer properties (Left, Top, Width, ClientHeight, ...) of every named component of a
// layout description in text form, so that tests and benchmarks take the window's geometry from
// the description itself.
class FormLayout {
 public:
  // Throws std::runtime_error when the file cannot be read or is not a valid layout description.
  static FormLayout Read(const std::filesystem::path& path);

  // Throws std::out_of_range when the component or the property is not in the description.
  int Integer(std::string_view component, std::string_view property) const;
  // Left and Top.
  Point Corner(std::string_view component) const;
  // Left, Top, Width and Height.
  Rect Bounds(std::string_view component) const;

 private:
  std::map<std::string, std::map<std::string, std::int64_t, std::less<>>, std::less<>> integers_;
};

// The layout description of the program's window, read once.
const FormLayout& WindowLayout();

}  // namespace testing_support
