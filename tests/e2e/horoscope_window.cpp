#include "tests/e2e/horoscope_window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace e2e {

namespace fs = std::filesystem;

bool SameInside(const Image& a, const Image& b, const Rect& region) {
  for (int y = region.top; y < region.Bottom(); ++y) {
    for (int x = region.left; x < region.Right(); ++x) {
      if (!(a.At(x, y) == b.At(x, y))) return false;
    }
  }
  return true;
}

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

void HoroscopeWindow::SetUp() {
  x_ = std::make_unique<X11Driver>();
  ASSERT_TRUE(x_->WindowManagerRunning()) << "no window manager: use scripts/with-display";
}

void HoroscopeWindow::TearDown() {
  ExpectNoOtherErrorBox();
  // What the screen showed at the end, for a person to look at when a test fails.
  if (program_ && window_ && program_->Running() && x_->Viewable(*window_)) {
    Screenshot("end");
  }
}

void HoroscopeWindow::ProvideSamples(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    fs::copy_file(fs::path(HOROSCOPE_SAMPLES_DIR) / name, directory_.Path() / name,
                  fs::copy_options::overwrite_existing);
  }
}

void HoroscopeWindow::Start(const fs::path& program) {
  // A pointer left over a control by an earlier test would show it hovered.
  x_->MovePointer({0, 0});
  // The variable named after the program's executable names its debug log, which receives every
  // error the program shows in a box.
  const fs::path log = log_directory_.Path() / "errors.log";
  fs::remove(log);
  if (debug_log_) setenv("horoscope_debuglog", log.c_str(), 1);
  program_ = std::make_unique<Program>(program, directory_.Path());
  unsetenv("horoscope_debuglog");
  ASSERT_TRUE(WaitUntil([this] {
    window_ = x_->FindWindow(program_->Pid(), "Form1");
    return window_ && x_->HasInputFocus(*window_);
  })) << "no focused window \"Form1\"; the program: "
      << program_->WaitForExit(std::chrono::milliseconds(0));
  ASSERT_TRUE(WaitUntil([this] { return InkBox(Capture(), LabelArea(kLabel3)).has_value(); }))
      << "the window was never painted";
  // On a first start, with the font caches still cold, the list can paint after the labels:
  // it gets the same time to show its lines before they are counted.
  WaitUntil([this] { return !ListTextRows(Capture()).empty(); });
  start_ = Capture();
  background_ = start_.At(2, 2);
  rows_ = ListTextRows(start_);
  // A selected line would show light text on a dark band: no ink there.
  ASSERT_EQ(rows_.size(), 2U) << "the list shows its two lines, none selected";
}

void HoroscopeWindow::Screenshot(const std::string& what, std::optional<Window> window) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  // The environment may send them elsewhere: the installed forms' checks keep theirs apart.
  const char* chosen = std::getenv("HOROSCOPE_E2E_SCREENSHOT_DIR");
  fs::path directory(chosen != nullptr && *chosen != '\0' ? chosen : HOROSCOPE_E2E_SCREENSHOT_DIR);
  fs::create_directories(directory);
  Rect outer = x_->OuterArea(window ? *window : *window_);
  x_->CaptureScreen(outer).SavePng(directory / (name + "-" + what + ".png"));
}

Point HoroscopeWindow::RowProbe(std::size_t k) const {
  return {kListInterior.Right() - 10, (rows_.at(k).first + rows_.at(k).second) / 2};
}

Point HoroscopeWindow::RowText(std::size_t k) const {
  return {kListInterior.left + 20, (rows_.at(k).first + rows_.at(k).second) / 2};
}

bool HoroscopeWindow::RowSelected(const Image& shot, std::size_t k) const {
  return !(shot.At(RowProbe(k)) == start_.At(RowProbe(k)));
}

bool HoroscopeWindow::WaitForSelection(int line, std::chrono::milliseconds limit) {
  return WaitUntil(
      [&] {
        Image shot = Capture();
        return RowSelected(shot, 0) == (line == 0) && RowSelected(shot, 1) == (line == 1);
      },
      limit);
}

std::optional<Window> HoroscopeWindow::FocusedErrorBox() {
  std::optional<Window> box;
  if (!WaitUntil([&] {
        box = x_->FindWindow(program_->Pid(), "horoscope");
        return box && x_->HasInputFocus(*box);
      })) {
    return std::nullopt;
  }
  ++boxes_found_;
  boxes_asked_for_.insert(*box);
  return box;
}

void HoroscopeWindow::ExpectNoOtherErrorBox() {
  if (!program_) return;
  // The errors shown, one line each in the log beside the stack trace.
  std::vector<std::string> shown;
  std::ifstream in(log_directory_.Path() / "errors.log");
  static constexpr std::string_view kEntry = "TApplication.HandleException ";
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(kEntry)) shown.push_back(line.substr(kEntry.size()));
  }
  for (std::size_t k = boxes_found_; k < shown.size(); ++k) {
    ADD_FAILURE() << "an error box the test did not ask for came up: " << shown[k];
  }
  // The box still on the screen, where the program could not write its log.
  if (shown.size() <= boxes_found_ && program_->Running()) {
    std::optional<Window> box = x_->FindWindow(program_->Pid(), "horoscope");
    if (box && !boxes_asked_for_.contains(*box)) {
      ADD_FAILURE() << "an error box the test did not ask for is on the screen";
    }
  }
}

bool HoroscopeWindow::ErrorBoxGone() {
  return WaitUntil([&] { return !x_->FindWindow(program_->Pid(), "horoscope").has_value(); });
}

void HoroscopeWindow::CloseAndExpectExitCode0() {
  x_->CloseThroughWindowManager(*window_);
  EXPECT_EQ(program_->WaitForExit(), "exit code 0");
}

}  // namespace e2e
