/*
 * Prints a rectangle's size, then its position, such as 30x20+5+7.
 */
#include "tests/support/geometry.h"

namespace testing_support {

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
  return out << rect.width << "x" << rect.height << "+" << rect.left << "+" << rect.top;
}

}  // namespace testing_support
