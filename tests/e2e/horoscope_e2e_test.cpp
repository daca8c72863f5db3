// End-to-end tests: the real program on an X display with a window manager, driven with real
// input events (XTest) and checked through screenshots and its exit code. Run them under
// scripts/with-display.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/e2e/jpeg_files.h"
#include "tests/e2e/program.h"
#include "tests/e2e/x11_driver.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The window's layout, in client-area pixels, as its layout description gives it.
constexpr Point kFormCorner{538, 236};
constexpr int kClientWidth = 591;
constexpr int kClientHeight = 487;
constexpr Rect kListBox1{64, 152, 192, 251};
constexpr Rect kButton1{78, 434, 180, 32};
constexpr Rect kButton2{332, 433, 176, 39};
constexpr Rect kImage1{312, 148, 268, 262};
// Labels size themselves to their text: only their top-left corners are fixed.
constexpr Point kLabel1{104, 112};
constexpr Point kLabel2{248, 56};
constexpr Point kLabel3{232, 16};
constexpr Point kLabel4{288, 88};
// Inside the list's border.
constexpr Rect kListInterior{kListBox1.left + 3, kListBox1.top + 3, kListBox1.width - 6,
                             kListBox1.height - 6};

bool SameInside(const Image& a, const Image& b, const Rect& region) {
  for (int y = region.top; y < region.Bottom(); ++y) {
    for (int x = region.left; x < region.Right(); ++x) {
      if (!(a.At(x, y) == b.At(x, y))) return false;
    }
  }
  return true;
}

// The lines of text in the list, each as its [top, bottom) rows. A native Windows list draws a
// dotted focus rectangle round its first line while it has the focus and nothing is selected;
// rows inked across more than a third of the list are its rules, not text.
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

// Where a label's text lies: from a little before its corner to well past its stored width, and
// no further down than where the next label below it starts.
Rect LabelArea(Point corner, int height = 22) { return {corner.x - 8, corner.y - 4, 300, height}; }

class HoroscopeWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    x_ = std::make_unique<X11Driver>();
    ASSERT_TRUE(x_->WindowManagerRunning()) << "no window manager: use scripts/with-display";
  }

  void TearDown() override {
    // What the screen showed at the end, for a person to look at when a test fails.
    if (program_ && window_ && program_->Running() && x_->Viewable(*window_)) {
      Screenshot("end");
    }
  }

  void ProvideSamples(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      fs::copy_file(fs::path(HOROSCOPE_SAMPLES_DIR) / name, directory_.Path() / name,
                    fs::copy_options::overwrite_existing);
    }
  }

  // Starts the program and waits until its window is on screen and painted.
  void Start() {
    // A pointer left over a control by an earlier test would show it hovered.
    x_->MovePointer({0, 0});
    program_ = std::make_unique<Program>(HOROSCOPE_EXECUTABLE, directory_.Path());
    ASSERT_TRUE(WaitUntil([this] {
      window_ = x_->FindWindow(program_->Pid(), "Form1");
      return window_ && x_->HasInputFocus(*window_);
    })) << "no focused window \"Form1\"; the program: "
        << program_->WaitForExit(std::chrono::milliseconds(0));
    ASSERT_TRUE(WaitUntil([this] { return InkBox(Capture(), LabelArea(kLabel3)).has_value(); }))
        << "the window was never painted";
    start_ = Capture();
    background_ = start_.At(2, 2);
    rows_ = ListTextRows(start_);
    // A selected line would show light text on a dark band: no ink there.
    ASSERT_EQ(rows_.size(), 2U) << "the list shows its two lines, none selected";
  }

  Image Capture() { return x_->CaptureClient(*window_); }

  // Saves a window (the program's, by default) with its frame as <test name>-<what>.png.
  void Screenshot(const std::string& what, std::optional<Window> window = std::nullopt) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    fs::path directory(HOROSCOPE_E2E_SCREENSHOT_DIR);
    fs::create_directories(directory);
    Rect outer = x_->OuterArea(window ? *window : *window_);
    x_->CaptureScreen(outer).SavePng(directory / (name + "-" + what + ".png"));
  }

  // A point on the k-th line of the list, right of its text.
  Point RowProbe(std::size_t k) const {
    return {kListInterior.Right() - 10, (rows_.at(k).first + rows_.at(k).second) / 2};
  }
  Point RowText(std::size_t k) const {
    return {kListInterior.left + 20, (rows_.at(k).first + rows_.at(k).second) / 2};
  }
  // Whether the k-th line shows selected: its background is no longer the list's own.
  bool RowSelected(const Image& shot, std::size_t k) const {
    return !(shot.At(RowProbe(k)) == start_.At(RowProbe(k)));
  }
  bool WaitForSelection(int line) {
    return WaitUntil([&] {
      Image shot = Capture();
      return RowSelected(shot, 0) == (line == 0) && RowSelected(shot, 1) == (line == 1);
    });
  }
  bool PictureShown(const Image& shot) const { return !Uniform(shot, kImage1, background_); }

  // Closes the window as the user would and expects the program to end well.
  void CloseAndExpectExitCode0() {
    x_->CloseThroughWindowManager(*window_);
    EXPECT_EQ(program_->WaitForExit(), "exit code 0");
  }

  std::unique_ptr<X11Driver> x_;
  TempDirectory directory_;
  std::unique_ptr<Program> program_;
  std::optional<Window> window_;
  Image start_;
  Rgb background_;
  std::vector<std::pair<int, int>> rows_;
};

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
  // Input is handled in order: once this click shows, the clicks before it were handled.
  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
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

TEST_F(HoroscopeWindow, KeyboardFocusFollowsTheTabOrder) {
  ProvideSamples({"1.jpg", "2.jpg"});
  ASSERT_NO_FATAL_FAILURE(Start());
  // The list has the focus at first, with no line selected: Down selects the first line.
  x_->PressKey(XK_Down);
  ASSERT_TRUE(WaitForSelection(0));
  Screenshot("first-line");
  // Enter on the list does not press OK: no button is the window's default.
  x_->PressKey(XK_Return);
  // Tab goes to Button1 and Shift+Tab back to the list.
  x_->PressKey(XK_Tab);
  x_->PressKey(XK_Tab, true);
  x_->PressKey(XK_Down);
  ASSERT_TRUE(WaitForSelection(1));
  EXPECT_FALSE(PictureShown(Capture()));
  // Three Tabs go round: list, Button1, Button2, list.
  for (int i = 0; i < 3; ++i) x_->PressKey(XK_Tab);
  x_->PressKey(XK_Up);
  ASSERT_TRUE(WaitForSelection(0));
  // Backwards from the list: Button2, then Button1, which Space presses.
  x_->PressKey(XK_Tab, true);
  x_->PressKey(XK_Tab, true);
  x_->PressKey(XK_space);
  EXPECT_TRUE(WaitUntil([&] { return PictureShown(Capture()); }));
  CloseAndExpectExitCode0();
}

// Compares the picture area with `picture` drawn unscaled at its top-left corner, the rest
// showing the background; also checks nothing spilled out past the area's right and bottom.
void ExpectPictureArea(const Image& shot, const Image& picture, const Rgb& background) {
  int mismatches = 0;
  std::string first;
  for (int y = 0; y < kImage1.height; ++y) {
    for (int x = 0; x < kImage1.width; ++x) {
      Rgb expected = x < picture.Width() && y < picture.Height() ? picture.At(x, y) : background;
      const Rgb& shown = shot.At(kImage1.left + x, kImage1.top + y);
      if (shown == expected) continue;
      if (mismatches++ == 0) {
        first = testing::PrintToString(shown) + " at " + std::to_string(x) + "," +
                std::to_string(y) + " instead of " + testing::PrintToString(expected);
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "first: " << first;
  EXPECT_TRUE(
      Uniform(shot, {kImage1.Right(), kImage1.top, kClientWidth - kImage1.Right(), kImage1.height},
              background));
  EXPECT_TRUE(Uniform(shot, {kImage1.left, kImage1.Bottom(), kImage1.width, 20}, background));
}

TEST_F(HoroscopeWindow, OkShowsTheDragonPictureAsDecodedAndItsTexts) {
  ProvideSamples({"1.jpg", "2.jpg"});
  ASSERT_NO_FATAL_FAILURE(Start());
  std::optional<Rect> label2_before = InkBox(start_, LabelArea(kLabel2));
  ASSERT_TRUE(label2_before.has_value());
  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
  x_->ClickAt(*window_, kButton1.Centre());
  ASSERT_TRUE(WaitUntil([&] { return PictureShown(Capture()); }));
  Image shot = Capture();
  Screenshot("dragon");
  ExpectPictureArea(shot, DecodeJpeg(directory_.Path() / "1.jpg"), background_);
  // The years replace "Label2" (a longer text); the description takes two lines.
  std::optional<Rect> label2 = InkBox(shot, LabelArea(kLabel2));
  ASSERT_TRUE(label2.has_value());
  EXPECT_GT(label2->width, label2_before->width + 50);
  EXPECT_EQ(InkBands(shot, LabelArea(kLabel4, 40)).size(), 2U);
  CloseAndExpectExitCode0();
}

Image TestPattern(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.At(x, y) = {static_cast<std::uint8_t>(x * 255 / width),
                        static_cast<std::uint8_t>(y * 255 / height),
                        static_cast<std::uint8_t>((x / 16 + y / 16) % 2 * 200)};
    }
  }
  return image;
}

TEST_F(HoroscopeWindow, PicturesAreDrawnUnscaledFromTheCornerAndCutAtTheEdges) {
  ASSERT_NO_FATAL_FAILURE(Start());
  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
  // A larger picture first, then a smaller one that must not leave any of it behind. The file
  // is read again on every press of OK.
  struct Case {
    int width;
    int height;
  };
  for (Case size : {Case{400, 300}, Case{100, 100}, Case{268, 50}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    fs::path file = directory_.Path() / "1.jpg";
    EncodeJpeg(TestPattern(size.width, size.height), file);
    Image picture = DecodeJpeg(file);
    x_->ClickAt(*window_, kButton1.Centre());
    Image shot;
    ASSERT_TRUE(WaitUntil([&] {
      shot = Capture();
      return shot.At(kImage1.left, kImage1.top) == picture.At(0, 0) &&
             shot.At(kImage1.left + 90, kImage1.top + 90) ==
                 (size.height > 90 ? picture.At(90, 90) : background_);
    }));
    ExpectPictureArea(shot, picture, background_);
  }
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
    ASSERT_TRUE(WaitUntil([&] {
      box_ = x_->FindWindow(program_->Pid(), "horoscope");
      return box_ && x_->HasInputFocus(*box_);
    })) << "no error box titled \"horoscope\"";
  }

  bool BoxGone() { return !x_->FindWindow(program_->Pid(), "horoscope").has_value(); }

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
  ASSERT_TRUE(WaitUntil([&] { return BoxGone(); }));
  ASSERT_TRUE(program_->Running());
  // The window still works: the Dragon's picture loads.
  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
  x_->ClickAt(*window_, kButton1.Centre());
  EXPECT_TRUE(WaitUntil([&] { return PictureShown(Capture()); }));
  CloseAndExpectExitCode0();
}

TEST_F(HoroscopeErrorBox, EscapeCancelsAndEndsWithExitCode0) {
  ASSERT_NO_FATAL_FAILURE(RaiseErrorBox());
  x_->PressKey(XK_Escape);
  EXPECT_EQ(program_->WaitForExit(), "exit code 0");
}

TEST_F(HoroscopeErrorBox, ClosingTheBoxCancelsAndEndsWithExitCode0) {
  ASSERT_NO_FATAL_FAILURE(RaiseErrorBox());
  x_->CloseThroughWindowManager(*box_);
  EXPECT_EQ(program_->WaitForExit(), "exit code 0");
}

TEST_F(HoroscopeWindow, ResizingMovesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // Larger, then smaller than the controls' extent: what still shows is what showed at first.
  for (auto [width, height] : {std::pair{900, 700}, std::pair{300, 250}}) {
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
