// The conformance suite's window: the real program on an X display, driven with real input and
// watched through screenshots. The same driver runs the GTK program and, under Wine, the Windows
// program. The controls' places come from what a screen reader reads: AT-SPI for the GTK program
// (the driver then runs on a session bus), and for the Windows program the command that
// HOROSCOPE_E2E_CONTROL_PLACES names.

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tests/conformance/window_under_test.h"
#include "tests/e2e/control_places.h"
#include "tests/e2e/horoscope_window.h"
#include "tests/support/jpeg_files.h"

namespace conformance {
namespace {

using e2e::Image;

// Gradients across and down, and squares, so that a picture shifted, scaled or cut wrongly shows.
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

// The keysym and whether Shift is held.
const std::map<Key, std::pair<unsigned long, bool>> kKeys = {
    {Key::kTab, {XK_Tab, false}},       {Key::kShiftTab, {XK_Tab, true}},
    {Key::kUp, {XK_Up, false}},         {Key::kDown, {XK_Down, false}},
    {Key::kHome, {XK_Home, false}},     {Key::kEnd, {XK_End, false}},
    {Key::kEnter, {XK_Return, false}},  {Key::kSpace, {XK_space, false}},
    {Key::kEscape, {XK_Escape, false}},
};

// Whether the controls' places are read through AT-SPI: no command reads them.
bool ReadsPlacesThroughAtSpi() { return std::string_view(HOROSCOPE_E2E_CONTROL_PLACES).empty(); }

// An environment variable removed for as long as this lives.
class ScopedUnsetenv {
 public:
  explicit ScopedUnsetenv(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
    unsetenv(name);
  }
  ~ScopedUnsetenv() {
    if (value_) setenv(name_, value_->c_str(), 1);
  }
  ScopedUnsetenv(const ScopedUnsetenv&) = delete;
  ScopedUnsetenv& operator=(const ScopedUnsetenv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

// The end-to-end fixture's program, screen and helpers, used outside a test fixture of its own.
class X11WindowUnderTest final : public WindowUnderTest, private e2e::HoroscopeWindow {
 public:
  X11WindowUnderTest() { SetUp(); }

  ~X11WindowUnderTest() override {
    TearDown();
    if (program_ && window_ && program_->Running()) CloseAndExpectExitCode0();
  }

  void Start(std::initializer_list<const char*> samples) override {
    ProvideSamples(samples);
    // scripts/with-display turns GTK's accessibility bridge off; this program's is needed.
    std::optional<ScopedUnsetenv> bridge;
    if (ReadsPlacesThroughAtSpi()) bridge.emplace("NO_AT_BRIDGE");
    HoroscopeWindow::Start();
  }

  void WritePicture(const char* name, int width, int height) override {
    e2e::EncodeJpeg(TestPattern(width, height), directory_.Path() / name);
  }

  void PressKey(Key key) override {
    const auto& [keysym, shift] = kKeys.at(key);
    x_->PressKey(keysym, shift);
  }
  void ClickLine(int line) override {
    x_->ClickAt(*window_, RowText(static_cast<std::size_t>(line)));
  }
  void ClickOk() override { x_->ClickAt(*window_, e2e::kButton1.Centre()); }

  void PressKeyInErrorBox(Key key) override {
    ClickLine(1);
    ASSERT_TRUE(WaitForSelection(1));
    ClickOk();
    std::optional<Window> box = FocusedErrorBox();
    ASSERT_TRUE(box.has_value()) << "no error box titled \"horoscope\"";
    Screenshot("error-box", box);
    PressKey(key);
    if (key == Key::kEnter) {
      ASSERT_TRUE(ErrorBoxGone());
    }
  }

  bool ShowsSelection(int line) override { return WaitForSelection(line); }
  int RowPitch() override { return rows_.at(1).first - rows_.at(0).first; }

  bool ShowsPicture(const char* name) override {
    Image picture = e2e::DecodeJpeg(directory_.Path() / name);
    const e2e::Rect& area = e2e::kImage1;
    // The corner, and a point inside the area that the picture may or may not cover.
    auto expected_at = [&](int x, int y) {
      return x < picture.Width() && y < picture.Height() ? picture.At(x, y) : background_;
    };
    Image shot;
    if (!e2e::WaitUntil([&] {
          shot = Capture();
          return shot.At(area.left, area.top) == picture.At(0, 0) &&
                 shot.At(area.left + 90, area.top + 90) == expected_at(90, 90);
        })) {
      return false;
    }
    Screenshot(std::string("picture-") + std::to_string(picture.Width()) + "x" +
               std::to_string(picture.Height()));
    e2e::ExpectPictureArea(shot, picture, background_);
    return true;
  }

  bool ShowsAnyPicture() override { return PictureShown(Capture()); }

  int LabelLineCount(Label label) override {
    return static_cast<int>(e2e::InkBands(Capture(), e2e::LabelArea(Corner(label), 40)).size());
  }
  int LabelWidth(Label label) override {
    std::optional<e2e::Rect> ink = e2e::InkBox(Capture(), e2e::LabelArea(Corner(label)));
    return ink ? ink->width : 0;
  }

  e2e::ControlPlaces ControlBounds() override {
    if (!ReadsPlacesThroughAtSpi()) return e2e::PrintedPlaces(HOROSCOPE_E2E_CONTROL_PLACES);
    // The program reaches the accessibility registry a little after its window shows.
    e2e::ControlPlaces places;
    e2e::WaitUntil([&] {
      places = e2e::AccessiblePlaces(program_->Pid());
      return !places.empty();
    });
    return places;
  }

  bool EndsWithExitCode0(const std::function<void()>& action) override {
    action();
    return program_->WaitForExit() == "exit code 0";
  }

 private:
  void TestBody() override {}

  static e2e::Point Corner(Label label) {
    return label == Label::kYears ? e2e::kLabel2 : e2e::kLabel4;
  }
};

}  // namespace

std::unique_ptr<WindowUnderTest> MakeWindowUnderTest() {
  return std::make_unique<X11WindowUnderTest>();
}

}  // namespace conformance
