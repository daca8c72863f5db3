#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/form_layout.h"
#include "testkit/image.h"
#include "testkit/program.h"
#include "testkit/temp_dir.h"
#include "testkit/window_places.h"
#include "testkit/x11_driver.h"

namespace e2e {

using namespace testing_support;

// Where a label's text lies: from a little before its corner to well past its stored width, and
// no further down than where the next label below it starts.
inline Rect LabelArea(Point corner, int height = 22) {
  return {corner.x - 8, corner.y - 4, 300, height};
}

bool SameInside(const Image& a, const Image& b, const Rect& region);

// Compares the picture area with `picture` drawn unscaled at its top-left corner, the rest
// showing the background; also checks nothing spilled out past the area's right and bottom.
void ExpectPictureArea(const Image& shot, const Image& picture, const Rgb& background);

// The program started in a scratch working directory, its window found on the screen. An error
// box comes up only where the test asks for it, through FocusedErrorBox: any other fails the
// test, named with its text from the program's debug log.
class HoroscopeWindow : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies sample pictures into the working directory.
  void ProvideSamples(std::initializer_list<const char*> names);
  // Starts the program (or a command that starts it, such as an installed form's launcher) in
  // the working directory and waits until its window is on screen and painted.
  void Start(const std::filesystem::path& program = HOROSCOPE_EXECUTABLE);

  // Whether Start names a debug log for the program, through which a box the test did not ask
  // for is named. Off, such a box is still found while it is on the screen.
  bool debug_log_ = true;

  Image Capture() { return x_->CaptureClient(*window_); }
  // Saves a window (the program's, by default) with its frame as <test name>-<what>.png.
  void Screenshot(const std::string& what, std::optional<Window> window = std::nullopt);

  // A point on the k-th line of the list, right of its text, and one on its text.
  Point RowProbe(std::size_t k) const;
  Point RowText(std::size_t k) const;
  // Whether the k-th line shows selected: its background is no longer the list's own.
  bool RowSelected(const Image& shot, std::size_t k) const;
  bool WaitForSelection(int line, std::chrono::milliseconds limit = std::chrono::seconds(20));
  bool PictureShown(const Image& shot) const { return !Uniform(shot, kImage1, background_); }

  // The program's error box, once it is on the screen with the focus: the test asks for it.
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

 private:
  // Fails the test for each error box it did not ask for.
  void ExpectNoOtherErrorBox();

  // Where the program logs each error it shows in a box.
  TempDirectory log_directory_{"horoscope-e2e-log-"};
  // The boxes found: each time, and which windows.
  std::size_t boxes_found_ = 0;
  std::set<Window> boxes_asked_for_;
};

}  // namespace e2e
