#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/image.h"
#include "tests/e2e/program.h"
#include "tests/e2e/x11_driver.h"

namespace e2e {

// The window's layout, in client-area pixels, as its layout description gives it.
inline constexpr Point kFormCorner{538, 236};
inline constexpr int kClientWidth = 591;
inline constexpr int kClientHeight = 487;
inline constexpr Rect kListBox1{64, 152, 192, 251};
inline constexpr Rect kButton1{78, 434, 180, 32};
inline constexpr Rect kButton2{332, 433, 176, 39};
inline constexpr Rect kImage1{312, 148, 268, 262};
// Labels size themselves to their text: only their top-left corners are fixed.
inline constexpr Point kLabel1{104, 112};
inline constexpr Point kLabel2{248, 56};
inline constexpr Point kLabel3{232, 16};
inline constexpr Point kLabel4{288, 88};
// Inside the list's border.
inline constexpr Rect kListInterior{kListBox1.left + 3, kListBox1.top + 3, kListBox1.width - 6,
                                    kListBox1.height - 6};

// Where a label's text lies: from a little before its corner to well past its stored width, and
// no further down than where the next label below it starts.
inline Rect LabelArea(Point corner, int height = 22) {
  return {corner.x - 8, corner.y - 4, 300, height};
}

bool SameInside(const Image& a, const Image& b, const Rect& region);

// The lines of text in the list, each as its [top, bottom) rows.
std::vector<std::pair<int, int>> ListTextRows(Image shot);

// Compares the picture area with `picture` drawn unscaled at its top-left corner, the rest
// showing the background; also checks nothing spilled out past the area's right and bottom.
void ExpectPictureArea(const Image& shot, const Image& picture, const Rgb& background);

// The program started in a scratch working directory, its window found on the screen.
class HoroscopeWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies sample pictures into the working directory.
  void ProvideSamples(std::initializer_list<const char*> names);
  // Starts the program and waits until its window is on screen and painted.
  void Start();

  Image Capture() { return x_->CaptureClient(*window_); }
  // Saves a window (the program's, by default) with its frame as <test name>-<what>.png.
  void Screenshot(const std::string& what, std::optional<Window> window = std::nullopt);

  // A point on the k-th line of the list, right of its text, and one on its text.
  Point RowProbe(std::size_t k) const;
  Point RowText(std::size_t k) const;
  // Whether the k-th line shows selected: its background is no longer the list's own.
  bool RowSelected(const Image& shot, std::size_t k) const;
  bool WaitForSelection(int line);
  bool PictureShown(const Image& shot) const { return !Uniform(shot, kImage1, background_); }

  // The program's error box, once it is on the screen with the focus.
  std::optional<Window> FocusedErrorBox();
  bool ErrorBoxGone();

  // Closes the window as the user would and expects the program to end well.
  void CloseAndExpectExitCode0();

  std::unique_ptr<X11Driver> x_;
  TempDirectory directory_;
  std::unique_ptr<Program> program_;
  std::optional<Window> window_;
  Image start_;
  Rgb background_;
  std::vector<std::pair<int, int>> rows_;
};

}  // namespace e2e
