/*
 * Works the window through simulated pointer input and judges the result by pixels captured from
 * the screen. ListLines yields the heights that SelectLine clicks at. TimeOkToPicture and
 * ShowPicture press the same button and test with ShowsPicture, but the first follows damage
 * events to get a time while the second just polls. All input and captures go through the driver
 * of the shared watch_.
 */
#include "bench/horoscope_window.h"

#include <stdexcept>
#include <thread>

#include "testkit/image.h"
#include "testkit/window_places.h"

namespace bench {
namespace {

using std::chrono::milliseconds;
using testing_support::Point;
using testing_support::Rect;

using testing_support::kButton1;
using testing_support::kImage1;
using testing_support::kListInterior;

const Point kButtonCentre{kButton1.left + kButton1.width / 2, kButton1.top + kButton1.height / 2};

// The comparisons are strict, so an area that ends exactly where the rectangle begins does not
// count.
bool Intersects(const Rect& rect, const XRectangle& area) {
  return area.x < rect.Right() && area.x + area.width > rect.left && area.y < rect.Bottom() &&
         area.y + area.height > rect.top;
}

}  // namespace

Rect HoroscopeWindow::PictureArea() { return kImage1; }

std::vector<int> HoroscopeWindow::ListLines() {
  testing_support::Image client = watch_.Driver().CaptureClient(watch_.TopLevel());
  std::vector<int> centres;
  for (auto [top, bottom] : testing_support::ListTextRows(client)) {
    centres.push_back((top + bottom) / 2);
  }
  return centres;
}

void HoroscopeWindow::SelectLine(int centre_y) {
  watch_.Driver().ClickAt(watch_.TopLevel(), {kListInterior.left + 20, centre_y});
  watch_.WaitQuiet(milliseconds(150));
}

double HoroscopeWindow::TimeOkToPicture(const toolkit::Raster& picture) {
  watch_.Driver().PressAt(watch_.TopLevel(), kButtonCentre);
  // The pressed button repaints; that is before the click.
  watch_.WaitQuiet(milliseconds(100));
  // The clock starts just before the release, so the press and its repaint are outside the
  // measured time.
  Clock::time_point t0 = Clock::now();
  watch_.Driver().Release();
  Clock::time_point deadline = t0 + std::chrono::seconds(30);
  std::optional<Clock::time_point> last_damage;
  while (true) {
    std::optional<WindowWatch::Event> event = watch_.Next(deadline);
    if (!event) throw std::runtime_error("the picture never showed");
    // Stamped when the event is taken from the watch, before the slower screen comparison.
    if (event->damage && Intersects(kImage1, *event->damage)) last_damage = Clock::now();
    // Comparing only once no event is pending avoids a capture for each of a burst of repaints.
    // The result ends at the last damage, not at the match: damage at 12 and 20 ms, confirmed at
    // 25 ms, gives 20.
    if (last_damage && !watch_.Pending() && ShowsPicture(picture)) return Ms(*last_damage - t0);
  }
}

void HoroscopeWindow::ShowPicture(const toolkit::Raster& picture) {
  watch_.Driver().ClickAt(watch_.TopLevel(), kButtonCentre);
  Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
  // If the picture is already on screen the loop ends at once, leaving only the quiet wait.
  while (!ShowsPicture(picture)) {
    if (Clock::now() > deadline) throw std::runtime_error("the picture never showed");
    std::this_thread::sleep_for(milliseconds(10));
  }
  watch_.WaitQuiet(milliseconds(200));
}

bool HoroscopeWindow::ShowsPicture(const toolkit::Raster& picture) {
  Rect client = watch_.Driver().ClientArea(watch_.TopLevel());
  // The capture takes screen coordinates, so the client area's origin is added to the picture
  // area's place.
  testing_support::Image area = watch_.Driver().CaptureScreen(
      {client.left + kImage1.left, client.top + kImage1.top, kImage1.width, kImage1.height});
  for (int y = 0; y < kImage1.height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < kImage1.width; ++x) {
      const std::uint8_t* p = row + x * toolkit::Raster::kBytesPerPixel;
      // Raster bytes run blue, green, red, hence the reversed indices; the fourth byte is not
      // compared. One differing pixel is enough to fail.
      if (!(area.At(x, y) == testing_support::Rgb{p[2], p[1], p[0]})) return false;
    }
  }
  return true;
}

}  // namespace bench
