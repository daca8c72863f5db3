// The conformance suite's window in-process, on the headless backend: what the peers were told
// is what the screen would show.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "tests/conformance/window_under_test.h"
#include "tests/horoscope/headless_window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/raster.h"

namespace conformance {
namespace {

using HeadlessKey = toolkit::HeadlessBackend::Key;

// Read through at(), so a key without a row here throws instead of pressing something else.
const std::map<Key, HeadlessKey> kKeys = {
    {Key::kTab, HeadlessKey::kTab},       {Key::kShiftTab, HeadlessKey::kShiftTab},
    {Key::kUp, HeadlessKey::kUp},         {Key::kDown, HeadlessKey::kDown},
    {Key::kHome, HeadlessKey::kHome},     {Key::kEnd, HeadlessKey::kEnd},
    {Key::kEnter, HeadlessKey::kEnter},   {Key::kSpace, HeadlessKey::kSpace},
    {Key::kEscape, HeadlessKey::kEscape},
};

// Start has to run before the methods that press, click or look, because they use the backend and
// form pointers it fills in. WritePicture needs only the directory and works at any time.
class HeadlessWindowUnderTest final : public WindowUnderTest {
 public:
  // Copying does not overwrite, so a sample that is already in the directory makes this throw.
  void Start(std::initializer_list<const char*> samples) override {
    for (const char* name : samples) {
      std::filesystem::copy_file(std::filesystem::path(HOROSCOPE_SAMPLES_DIR) / name,
                                 directory_.Path() / name);
    }
    window_ = std::make_unique<horoscope::HeadlessWindow>();
    backend_ = window_->backend;
    form_ = window_->form;
  }

  void WritePicture(const char* name, int width, int height) override {
    testing_support::WriteFile(directory_.Path() / name,
                               testing_support::EncodeJpeg({.width = width, .height = height}));
  }

  void PressKey(Key key) override { backend_->PressKey(kKeys.at(key)); }
  void ClickLine(int line) override { backend_->SelectLine(form_->ListBox1->BasePeer(), line); }
  void ClickOk() override { backend_->Click(form_->Button1->BasePeer()); }

  void PressKeyInErrorBox(Key key) override {
    // The key is arranged before the click because the box has to be answered while ClickOk runs.
    // The caller must have left row 1's picture unloadable, and the count of one also rules out
    // boxes from earlier presses.
    backend_->PressKeyInNextErrorBox(kKeys.at(key));
    ClickLine(1);
    ClickOk();
    ASSERT_EQ(backend_->ErrorBoxes().size(), 1u);
  }

  bool ShowsSelection(int line) override { return Shown(*form_->ListBox1).item_index == line; }
  int RowPitch() override { return Shown(*form_->ListBox1).row_height; }

  bool ShowsPicture(const char* name) override {
    // What the area can show of the picture: its own size from its top-left corner.
    const toolkit::PictureRegion area{form_->Image1->Width(), form_->Image1->Height()};
    // The reference is decoded from the file as it is now, so a file rewritten since the last
    // press no longer matches what is shown.
    toolkit::TPicture picture;
    // Set before loading, so the region is known when the file is read.
    picture.SetVisibleRegion([area] { return area; });
    picture.LoadFromFile((directory_.Path() / name).string());
    const toolkit::Raster& raster = *picture.Graphic();
    // The dimensions are compared first, and std::equal gets both ends of both ranges, so buffers
    // of different lengths compare unequal instead of being read past their end.
    const auto& shown = Shown(*form_->Image1);
    // The area keeps its place and size whatever the picture; the peer has every pixel of it.
    return shown.bounds == toolkit::Rect{312, 148, 268, 262} &&
           shown.picture_width == raster.Width() && shown.picture_height == raster.Height() &&
           std::equal(shown.picture_pixels.begin(), shown.picture_pixels.end(), raster.Pixels(),
                      raster.Pixels() + raster.Stride() * std::size_t(raster.Height()));
  }

  // Goes by width, so an area blanked by a zero-byte file counts as showing none.
  bool ShowsAnyPicture() override { return Shown(*form_->Image1).picture_width > 0; }

  int LabelLineCount(Label label) override {
    return static_cast<int>(Shown(LabelControl(label)).lines.size());
  }
  int LabelWidth(Label label) override { return Shown(LabelControl(label)).bounds.width; }

  std::map<std::string, testing_support::Rect> ControlBounds() override {
    std::map<std::string, testing_support::Rect> places;
    for (const auto& component : form_->Components()) {
      // Components that are not controls are passed over. A control the backend does not know
      // makes Shown throw, so it cannot silently drop out of the map.
      if (const auto* control = dynamic_cast<const toolkit::TControl*>(component.get())) {
        places[control->Name()] = Shown(*control).bounds;
      }
    }
    return places;
  }

  bool EndsWithExitCode0(const std::function<void()>& action) override {
    // The action runs in a child process, so nothing it does to the window is seen here
    // afterwards. Exit code 3 marks an action that returned instead of ending the program.
    EXPECT_EXIT(
        {
          action();
          std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
    // HasFailure covers the whole running test, so an earlier failure gives false here too.
    return !::testing::Test::HasFailure();
  }

 private:
  const toolkit::HeadlessBackend::Mirror& Shown(const toolkit::TControl& control) const {
    const auto* mirror = backend_->Find(control.BasePeer());
    if (mirror == nullptr) throw std::logic_error(control.Name() + " is not on screen");
    return *mirror;
  }
  // Any value other than kYears selects Label4.
  const toolkit::TLabel& LabelControl(Label label) const {
    return label == Label::kYears ? *form_->Label2 : *form_->Label4;
  }

  // The program reads its pictures from the working directory.
  testing_support::ScopedWorkingDirectory directory_;
  // Declared after directory_, so it is destroyed first, while the working directory is still in
  // place. Null until Start.
  std::unique_ptr<horoscope::HeadlessWindow> window_;
  // Both pointers are borrowed from window_ and must not outlive it.
  toolkit::HeadlessBackend* backend_ = nullptr;
  horoscope::TForm1* form_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowUnderTest> MakeWindowUnderTest() {
  return std::make_unique<HeadlessWindowUnderTest>();
}

}  // namespace conformance
