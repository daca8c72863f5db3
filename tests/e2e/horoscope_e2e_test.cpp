// End-to-end tests: the real program on an X display with a window manager, driven with real
// input events (XTest) and checked through screenshots and its exit code. Run them under
// scripts/with-display. What every backend must show is the conformance suite's
// (tests/conformance), which runs here too; these are the program's own.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testkit/image.h"
#include "testkit/program.h"
#include "testkit/x11_driver.h"
#include "tests/e2e/horoscope_window.h"
#include "tests/support/jpeg_files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

TEST_F(HoroscopeWindow, AppearsWithItsFrameCornerAtItsPlaceAndItsClientSize) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(WaitUntil([&] { return x_->Frame(*window_).has_value(); }));
  Rect client = x_->ClientArea(*window_);
  Rect outer = x_->OuterArea(*window_);
  EXPECT_EQ(outer.left, kFormCorner.x);
  EXPECT_EQ(outer.top, kFormCorner.y);
  EXPECT_EQ(client.width, kClientWidth);
  EXPECT_EQ(client.height, kClientHeight);
  // A frame is really there: the corner is the frame's, not the client area's.
  EXPECT_GT(client.top, outer.top);
  CloseAndExpectExitCode0();
}

TEST_F(HoroscopeWindow, CarriesTheApplicationIconInItsSizes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<long> widths = x_->IconWidths(*window_);
  // The small and the large icon at least; GTK hands the window manager every rendering.
  EXPECT_NE(std::find(widths.begin(), widths.end(), 16), widths.end());
  EXPECT_NE(std::find(widths.begin(), widths.end(), 32), widths.end());
  CloseAndExpectExitCode0();
}

TEST_F(HoroscopeWindow, ShowsListLinesLabelsButtonsAndAnEmptyPictureArea) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Screenshot("start");
  // Two lines of text in the list (Start checked that), each one line high.
  for (const auto& [top, bottom] : rows_) EXPECT_LT(bottom - top, 18);
  // Labels are drawn left- and top-aligned at their corners.
  for (Point corner : {kLabel1, kLabel2, kLabel3, kLabel4}) {
    SCOPED_TRACE(testing::Message() << "label at " << corner.x << "," << corner.y);
    std::optional<Rect> ink = InkBox(start_, LabelArea(corner));
    ASSERT_TRUE(ink.has_value());
    EXPECT_GE(ink->left, corner.x);
    EXPECT_LE(ink->left, corner.x + 3);
    EXPECT_GE(ink->top, corner.y);
    EXPECT_LE(ink->top, corner.y + 8);
    EXPECT_EQ(InkBands(start_, LabelArea(corner)).size(), 1U);
  }
  EXPECT_TRUE(InkBox(start_, kButton1).has_value());
  EXPECT_TRUE(InkBox(start_, kButton2).has_value());
  EXPECT_TRUE(Uniform(start_, kImage1, background_)) << "background " << background_;
  CloseAndExpectExitCode0();
}

TEST_F(HoroscopeWindow, ClosingThroughTheWindowManagerEndsWithExitCode0) {
  ASSERT_NO_FATAL_FAILURE(Start());
  x_->CloseThroughWindowManager(*window_);
  EXPECT_EQ(program_->WaitForExit(), "exit code 0");
  EXPECT_FALSE(x_->FindWindow(program_->Pid(), "Form1").has_value());
}

TEST_F(HoroscopeWindow, Button2DoesNothing) {
  ProvideSamples({"1.jpg", "2.jpg"});
  ASSERT_NO_FATAL_FAILURE(Start());
  x_->ClickAt(*window_, kButton2.Centre());
  x_->ClickAt(*window_, kButton2.Centre());
  // Input is handled in order: once a click on the first line shows, the clicks before it were
  // handled. A press that comes while the button still holds the mouse from its own press goes
  // to the button, as on Windows, and Wine takes these clicks in faster than the program handles
  // them: then the line is clicked again.
  bool selected = false;
  for (int click = 0; click < 5 && !selected; ++click) {
    x_->ClickAt(*window_, RowText(0));
    selected = WaitForSelection(0, std::chrono::seconds(2));
  }
  ASSERT_TRUE(selected);
  Image after = Capture();
  ASSERT_TRUE(program_->Running());
  int changed = 0;
  for (int y = 0; y < after.Height(); ++y) {
    for (int x = 0; x < after.Width(); ++x) {
      // The buttons and the list show focus, hover and selection: all of those are theirs.
      if (kListBox1.Contains(x, y) || kButton1.Contains(x, y) || kButton2.Contains(x, y)) {
        continue;
      }
      if (!(after.At(x, y) == start_.At(x, y))) ++changed;
    }
  }
  EXPECT_EQ(changed, 0);
  CloseAndExpectExitCode0();
}

class HoroscopeErrorBox : public HoroscopeWindow {
 protected:
  // Chooses the Snake, whose picture is missing, presses OK and waits for the error box.
  void RaiseErrorBox() {
    ProvideSamples({"1.jpg"});
    ASSERT_NO_FATAL_FAILURE(Start());
    x_->ClickAt(*window_, RowText(1));
    ASSERT_TRUE(WaitForSelection(1));
    x_->ClickAt(*window_, kButton1.Centre());
    box_ = FocusedErrorBox();
    ASSERT_TRUE(box_.has_value()) << "no error box titled \"horoscope\"";
  }

  std::optional<Window> box_;
};

TEST_F(HoroscopeErrorBox, OkLeavesAWorkingWindow) {
  ASSERT_NO_FATAL_FAILURE(RaiseErrorBox());
  Screenshot("window");
  Screenshot("box", box_);
  // The years were set before the picture failed; the description was not.
  Image shot = Capture();
  std::optional<Rect> label2 = InkBox(shot, LabelArea(kLabel2));
  ASSERT_TRUE(label2.has_value());
  EXPECT_GT(label2->width, InkBox(start_, LabelArea(kLabel2))->width + 50);
  EXPECT_EQ(InkBands(shot, LabelArea(kLabel4, 40)).size(), 1U);
  // Enter answers OK, the default.
  x_->PressKey(XK_Return);
  ASSERT_TRUE(ErrorBoxGone());
  ASSERT_TRUE(program_->Running());
  // The window still works: the Dragon's picture loads.
  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
  x_->ClickAt(*window_, kButton1.Centre());
  EXPECT_TRUE(WaitUntil([&] { return PictureShown(Capture()); }));
  CloseAndExpectExitCode0();
}

TEST_F(HoroscopeErrorBox, ClosingTheBoxCancelsAndEndsWithExitCode0) {
  ASSERT_NO_FATAL_FAILURE(RaiseErrorBox());
  x_->CloseThroughWindowManager(*box_);
  EXPECT_EQ(program_->WaitForExit(), "exit code 0");
}

TEST_F(HoroscopeWindow, ResizingMovesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Larger, then smaller than the controls' extent: what still shows is what showed at first.
  for (std::pair<int, int> size : {std::pair{900, 700}, std::pair{300, 250}}) {
    const int width = size.first;
    const int height = size.second;
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    x_->ResizeClient(*window_, width, height);
    Rect kept{0, 0, std::min(width, kClientWidth), std::min(height, kClientHeight)};
    ASSERT_TRUE(WaitUntil([&] {
      Rect client = x_->ClientArea(*window_);
      return client.width == width && client.height == height &&
             SameInside(Capture(), start_, kept);
    })) << "client area now "
        << x_->ClientArea(*window_);
    Screenshot(std::to_string(width) + "x" + std::to_string(height));
  }
  CloseAndExpectExitCode0();
}

}  // namespace
}  // namespace e2e
