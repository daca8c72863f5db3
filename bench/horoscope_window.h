#pragma once

#include <vector>

#include "bench/window_watch.h"
#include "testkit/geometry.h"
#include "toolkit/raster.h"

namespace bench {

// The horoscope window under a WindowWatch, used as a person uses it: its list and its OK
// button, with the picture area read back from the screen and compared with decoded pictures.
// The places come from the window's layout description (testkit/window_places.h).
class HoroscopeWindow {
 public:
  explicit HoroscopeWindow(WindowWatch& watch) : watch_(watch) {}

  // The picture area, in client-area pixels.
  static testing_support::Rect PictureArea();

  // Lines of the list: their vertical centres, from the ink of their text.
  std::vector<int> ListLines();
  // Clicks a line of the list and waits until the list has repainted.
  void SelectLine(int centre_y);
  // Presses OK; the click (its release) is timed to the last damage of the picture area before
  // the area showed `picture`.
  double TimeOkToPicture(const toolkit::Raster& picture);
  // Clicks OK and waits, untimed, until `picture` shows.
  void ShowPicture(const toolkit::Raster& picture);

 private:
  // Whether the picture area shows `picture` from its top-left corner (it must cover the area).
  bool ShowsPicture(const toolkit::Raster& picture);

  WindowWatch& watch_;
};

}  // namespace bench
