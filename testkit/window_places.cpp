#include "testkit/window_places.h"

namespace testing_support {

// A native Windows list draws a dotted focus rectangle round its first line while it has the
// focus and nothing is selected; rows inked across more than a third of the list are its rules,
// not text.
std::vector<std::pair<int, int>> ListTextRows(Image shot) {
  const Rect& area = kListInterior;
  for (int y = area.top; y < area.Bottom(); ++y) {
    int ink = 0;
    for (int x = area.left; x < area.Right(); ++x) ink += IsInk(shot.At(x, y)) ? 1 : 0;
    if (ink <= area.width / 3) continue;
    for (int x = area.left; x < area.Right(); ++x) shot.At(x, y) = Rgb{255, 255, 255};
  }
  return InkBands(shot, area);
}

}  // namespace testing_support
