// The program as a user starts it once installed: by the command its launcher runs (the desktop
// entry's Exec in its Path, the Start-menu shortcut's target in its working directory), named by
// the environment variable HOROSCOPE_E2E_LAUNCHER. The launcher is started from an empty working
// directory, so the pictures can only come from where the launcher puts the program.
//
//   HOROSCOPE_E2E_LAUNCHER=COMMAND horoscope_e2e_test --gtest_filter='InstalledForm.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/e2e/horoscope_window.h"
#include "tests/support/jpeg_files.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class InstalledForm : public HoroscopeWindow {
 protected:
  void SetUp() override {
    HoroscopeWindow::SetUp();
    const char* launcher = std::getenv("HOROSCOPE_E2E_LAUNCHER");
    ASSERT_TRUE(launcher != nullptr && *launcher != '\0')
        << "HOROSCOPE_E2E_LAUNCHER names no command that starts the installed program";
    launcher_ = launcher;
  }

  fs::path launcher_;
};

TEST_F(InstalledForm, ShowsTheDragonWhereItsLauncherStartsIt) {
  ASSERT_TRUE(fs::is_empty(directory_.Path()));
  ASSERT_NO_FATAL_FAILURE(Start(launcher_));
  const int years_width = InkBox(start_, LabelArea(kLabel2))->width;

  x_->ClickAt(*window_, RowText(0));
  ASSERT_TRUE(WaitForSelection(0));
  x_->ClickAt(*window_, kButton1.Centre());
  ASSERT_TRUE(WaitUntil([&] { return PictureShown(Capture()); }))
      << "no picture; an error box: " << x_->FindWindow(program_->Pid(), "horoscope").has_value();
  // The command sets both labels and the picture before the window paints again.
  Image shot = Capture();
  Screenshot("dragon");
  EXPECT_FALSE(x_->FindWindow(program_->Pid(), "horoscope").has_value()) << "an error box";
  ExpectPictureArea(shot, DecodeJpeg(fs::path(HOROSCOPE_SAMPLES_DIR) / "1.jpg"), background_);
  // The years replace the short placeholder, and the description runs over two lines.
  std::optional<Rect> years = InkBox(shot, LabelArea(kLabel2));
  ASSERT_TRUE(years.has_value());
  EXPECT_GT(years->width, years_width + 50);
  EXPECT_EQ(InkBands(shot, LabelArea(kLabel4, 40)).size(), 2U);
  CloseAndExpectExitCode0();
}

}  // namespace
}  // namespace e2e
