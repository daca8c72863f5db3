/*
 * Drives the program's form through its list, buttons and keys on the headless backend, and
 * compares what the backend mirrors with what a user should see. Pictures are read from the
 * working directory when OK is pressed, so a test sets up its files before the press. The rule
 * behind most cases is that a press with a row selected always changes the years, while picture
 * and description change together and only if the picture loads. The last test looks at the
 * embedded layout bytes without opening a window.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "horoscope/catalogue.h"
#include "horoscope/unit1.h"
#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "tests/horoscope/headless_window.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/platform/resources.h"

namespace horoscope {
namespace {

using toolkit::ErrorBoxAnswer;
using toolkit::HeadlessBackend;
using toolkit::Rect;
using Key = HeadlessBackend::Key;

constexpr int kW = HeadlessBackend::kCharWidth;
constexpr int kH = HeadlessBackend::kLineHeight;
// Has to be an absolute path, because it is used after the fixture has changed the working
// directory.
const std::filesystem::path kSamples = HOROSCOPE_SAMPLES_DIR;

// The member order matters: the directory is entered before the window starts and left after it is
// gone, and the three pointers are read out of window_, which must exist by then.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : widgets_(window_.backend), app_(window_.app.get()), form_(window_.form) {}

  void CopySample(const char* name) {
    // Overwriting lets a test put a sample over a file it wrote earlier.
    std::filesystem::copy_file(kSamples / name, name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  void Choose(int line) { widgets_->SelectLine(form_->ListBox1->BasePeer(), line); }
  void PressOk() { widgets_->Click(form_->Button1->BasePeer()); }

  // What the window shows, as the backend mirrors it.
  std::string Shown(const toolkit::TControl& control) {
    // The control must have a mirror on the backend, as the result of Find is used directly.
    return widgets_->Find(control.BasePeer())->text;
  }
  // Chosen by the static type of the argument: a label passed as a plain TControl would get the
  // other overload and its unsplit text.
  std::string Shown(const toolkit::TLabel& label) {
    return ShownLabelText(*widgets_->Find(label.BasePeer()));
  }
  int ShownPictureWidth() { return widgets_->Find(form_->Image1->BasePeer())->picture_width; }
  // Differs from the width helper, which gives 0 for a blanked area.
  bool ShowsPicture() { return widgets_->Find(form_->Image1->BasePeer())->has_picture; }

  testing_support::ScopedWorkingDirectory dir_;
  HeadlessWindow window_;
  HeadlessBackend* widgets_;
  toolkit::TApplication* app_;
  TForm1* form_;
};

TEST_F(WindowTest, StartsAsItsLayoutDescriptionSays) {
  ASSERT_NE(form_, nullptr);
  EXPECT_EQ(app_->MainForm(), form_);
  EXPECT_EQ(form_->Name(), "Form1");
  EXPECT_EQ(Shown(*form_), "Form1");
  // Position first, then width and height; the size equals the client size checked next.
  EXPECT_EQ(form_->BoundsRect(), (Rect{538, 236, 591, 487}));
  EXPECT_EQ(form_->ClientWidth(), 591);
  EXPECT_EQ(form_->ClientHeight(), 487);
  EXPECT_EQ(form_->ToolkitVersion(), "1.6.0.4");

  // The list shows the catalogue's lines in row order, none selected, and has the focus.
  std::vector<std::string> lines;
  for (const SignEntry& sign : SignCatalogue()) lines.emplace_back(sign.list_text);
  EXPECT_EQ(widgets_->Find(form_->ListBox1->BasePeer())->items, lines);
  EXPECT_EQ(form_->ListBox1->ItemIndex(), -1);
  EXPECT_EQ(form_->ListBox1->ItemHeight(), 15);
  EXPECT_EQ(widgets_->Focused(), form_->ListBox1->BasePeer());

  EXPECT_EQ(Shown(*form_->Label1), "Выберите год");
  EXPECT_EQ(Shown(*form_->Label2), "Label2");
  EXPECT_EQ(Shown(*form_->Label3), "LУзнай свой гороскоп на 2018 год!");
  EXPECT_EQ(Shown(*form_->Label4), "Label4");
  // These bytes are the Cyrillic letters, which look just like Latin OK; the escapes keep the two
  // from being mixed up.
  EXPECT_EQ(Shown(*form_->Button1), "\xD0\x9E\xD0\x9A");
  EXPECT_EQ(Shown(*form_->Button2), "Button2");
  EXPECT_FALSE(ShowsPicture());

  // Labels sized to their text, a line of it. (Every control's place the conformance suite
  // checks.)
  struct Place {
    const toolkit::TControl* control;
    Rect bounds;
  };
  // Widths count characters, not bytes: the first caption has 12 characters in 23 bytes.
  const Place places[] = {
      {form_->Label1, {104, 112, 12 * kW, kH}},
      {form_->Label2, {248, 56, 6 * kW, kH}},
      {form_->Label3, {232, 16, 33 * kW, kH}},
      {form_->Label4, {288, 88, 6 * kW, kH}},
  };
  for (const Place& p : places) {
    EXPECT_EQ(widgets_->Find(p.control->BasePeer())->bounds, p.bounds) << p.control->Name();
  }

  // Tab order: list, OK, Button2.
  widgets_->PressKey(Key::kTab);
  EXPECT_EQ(widgets_->Focused(), form_->Button1->BasePeer());
  widgets_->PressKey(Key::kTab);
  EXPECT_EQ(widgets_->Focused(), form_->Button2->BasePeer());
  // The third Tab wraps round to the list, so there is no further stop.
  widgets_->PressKey(Key::kTab);
  EXPECT_EQ(widgets_->Focused(), form_->ListBox1->BasePeer());
}

TEST_F(WindowTest, OkWithoutASelectionDoesNothingAtAll) {
  // The picture is there, so a press that wrongly took row 0 would show it.
  CopySample("1.jpg");
  PressOk();
  widgets_->Click(form_->Button2->BasePeer());
  EXPECT_EQ(Shown(*form_->Label2), "Label2");
  EXPECT_EQ(Shown(*form_->Label4), "Label4");
  EXPECT_FALSE(ShowsPicture());
  EXPECT_TRUE(widgets_->ErrorBoxes().empty());
}

TEST_F(WindowTest, TheDragonShowsItsYearsPictureAndDescription) {
  CopySample("1.jpg");
  Choose(0);
  PressOk();
  EXPECT_EQ(Shown(*form_->Label2), "Года: 1964,1976,1988,2000.");
  EXPECT_EQ(Shown(*form_->Label4), SignCatalogue()[0].description_text);
  EXPECT_EQ(ShownPictureWidth(), 268);
  EXPECT_EQ(widgets_->Find(form_->Image1->BasePeer())->picture_height, 262);
  // The description takes two lines and widens to its longer one; corners stay.
  EXPECT_EQ(widgets_->Find(form_->Label4->BasePeer())->bounds, (Rect{288, 88, 19 * kW, 2 * kH}));
  // The years line is 26 characters in 30 bytes. Likewise the description above is 19 wide, from
  // its first line, since the second has only 13 with its trailing space.
  EXPECT_EQ(widgets_->Find(form_->Label2->BasePeer())->bounds, (Rect{248, 56, 26 * kW, kH}));
  EXPECT_TRUE(widgets_->ErrorBoxes().empty());
}

TEST_F(WindowTest, AFailedLoadLeavesTheOtherSignsPictureAndDescription) {
  CopySample("1.jpg");
  Choose(0);
  PressOk();
  // A copy, so later presses cannot change what they are compared with.
  const auto dragon_pixels = widgets_->Find(form_->Image1->BasePeer())->picture_pixels;
  Choose(1);  // 2.jpg is missing
  // Announced before the press, because the box comes up and is answered while PressOk runs.
  widgets_->ExpectErrorBox();
  PressOk();

  ASSERT_EQ(widgets_->ErrorBoxes().size(), 1u);
  EXPECT_EQ(widgets_->ErrorBoxes()[0].title, "horoscope");
  EXPECT_EQ(widgets_->ErrorBoxes()[0].text,
            "Unable to open file \"2.jpg\".\r\n\r\nPress OK to ignore and risk data corruption."
            "\r\nPress Cancel to kill the program.");
  // The years have moved on to the Snake although its picture failed, while the next two checks
  // still find the Dragon.
  EXPECT_EQ(Shown(*form_->Label2), "Года: 1965,1977,1989,2001.");
  EXPECT_EQ(Shown(*form_->Label4), SignCatalogue()[0].description_text);
  EXPECT_EQ(widgets_->Find(form_->Image1->BasePeer())->picture_pixels, dragon_pixels);
  // Screen readers read what shows: the Snake's years, the Dragon's picture.
  EXPECT_EQ(widgets_->Find(form_->Label2->BasePeer())->accessible_name,
            "Года: 1965,1977,1989,2001.");
  EXPECT_EQ(widgets_->Find(form_->Image1->BasePeer())->accessible_name, "1.jpg");

  // The next successful press puts all three back in line.
  CopySample("2.jpg");
  // No new choice is needed: row 1 is still selected after the error.
  PressOk();
  EXPECT_EQ(Shown(*form_->Label4), SignCatalogue()[1].description_text);
  EXPECT_NE(widgets_->Find(form_->Image1->BasePeer())->picture_pixels, dragon_pixels);
  EXPECT_EQ(widgets_->Find(form_->Image1->BasePeer())->accessible_name, "2.jpg");
}

TEST_F(WindowTest, AFailureBeforeAnySuccessKeepsTheStartState) {
  // The file exists but holds PNG data, so it fails in decoding rather than opening and gives a
  // different message.
  testing_support::WriteFile("1.jpg", testing_support::TinyPng());
  Choose(0);
  widgets_->ExpectErrorBox();
  PressOk();
  ASSERT_EQ(widgets_->ErrorBoxes().size(), 1u);
  // Twelve characters take in the carriage return, which proves the first line ends there.
  EXPECT_EQ(widgets_->ErrorBoxes()[0].text.substr(0, 12), "JPEG error.\r");
  EXPECT_EQ(Shown(*form_->Label2), "Года: 1964,1976,1988,2000.");
  EXPECT_EQ(Shown(*form_->Label4), "Label4");
  EXPECT_FALSE(ShowsPicture());
}

TEST_F(WindowTest, AZeroBytePictureBlanksTheAreaAndSetsBothTexts) {
  CopySample("1.jpg");
  Choose(0);
  PressOk();
  // An empty file is not an error: no box appears, the description changes and the picture width
  // drops to 0.
  testing_support::WriteFile("2.jpg", {});
  Choose(1);
  PressOk();
  EXPECT_TRUE(widgets_->ErrorBoxes().empty());
  EXPECT_EQ(Shown(*form_->Label2), "Года: 1965,1977,1989,2001.");
  EXPECT_EQ(Shown(*form_->Label4), SignCatalogue()[1].description_text);
  EXPECT_EQ(ShownPictureWidth(), 0);
}

TEST_F(WindowTest, EveryPressReadsThePictureAgain) {
  // The two versions differ in width, so the width alone tells which one was read.
  testing_support::WriteFile("1.jpg", testing_support::EncodeJpeg({.width = 40, .height = 30}));
  Choose(0);
  PressOk();
  EXPECT_EQ(ShownPictureWidth(), 40);
  testing_support::WriteFile("1.jpg", testing_support::EncodeJpeg({.width = 50, .height = 30}));
  PressOk();
  EXPECT_EQ(ShownPictureWidth(), 50);

  // Removed between two presses: the second reports it and the first's state stays.
  std::filesystem::remove("1.jpg");
  widgets_->ExpectErrorBox();
  PressOk();
  ASSERT_EQ(widgets_->ErrorBoxes().size(), 1u);
  // 29 characters: 20 up to the opening quote, 7 for the quoted name, then the full stop and the
  // carriage return.
  EXPECT_EQ(widgets_->ErrorBoxes()[0].text.substr(0, 29), "Unable to open file \"1.jpg\".\r");
  EXPECT_EQ(ShownPictureWidth(), 50);
  EXPECT_EQ(Shown(*form_->Label4), SignCatalogue()[0].description_text);
}

TEST_F(WindowTest, TheKeyboardAloneChoosesAndConfirms) {
  CopySample("2.jpg");
  // Relies on the list having the focus at the start. From no selection, two Downs end on row 1;
  // Tab then reaches OK and Space presses it.
  widgets_->PressKey(Key::kDown);
  widgets_->PressKey(Key::kDown);
  widgets_->PressKey(Key::kTab);
  widgets_->PressKey(Key::kSpace);
  EXPECT_EQ(Shown(*form_->Label2), "Года: 1965,1977,1989,2001.");
  EXPECT_EQ(ShownPictureWidth(), 268);
}

TEST_F(WindowTest, CancelInTheErrorBoxEndsTheProgramWithZero) {
  widgets_->SetErrorBoxAnswerer(
      [](const std::string&, const std::string&) { return ErrorBoxAnswer::kCancel; });
  // No picture was copied, so the press in the child process fails to load and brings up the box.
  // Exit code 3 would mean that PressOk returned after Cancel.
  Choose(0);
  EXPECT_EXIT(
      {
        PressOk();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace horoscope

namespace horoscope {
namespace {

TEST(LayoutResource, IsEmbeddedAsTheBinaryStreamOfTheTextForm) {
  auto stream = toolkit::FindEmbeddedResource("TFORM1");
  ASSERT_TRUE(stream.has_value());
  std::string_view bytes(reinterpret_cast<const char*>(stream->data()), stream->size());
  EXPECT_EQ(bytes.substr(0, 4), "TPF0");
  // Each name follows its length byte: 1 + 6 + 1 + 5 makes the 13 bytes compared. The literal is
  // split because F is a hex digit and would be read as part of the \x05 escape; the splits below
  // have the same reason.
  EXPECT_EQ(bytes.substr(4, 13), std::string_view("\x06TForm1\x05"
                                                  "Form1"));
  // UTF-8 stays raw in String values: the Cyrillic ОК and the version string.
  EXPECT_NE(bytes.find("\x07"
                       "Caption\x06\x04\xD0\x9E\xD0\x9A"),
            std::string_view::npos);
  // 0x0E is the 14 letters of the name; the value then has its kind, 6, and its length, 7.
  EXPECT_NE(bytes.find("\x0EToolkitVersion\x06\x07"
                       "1.6.0.4"),
            std::string_view::npos);
  // The handler's name is stored with kind 7, not the 6 used for the strings above, and 0x0C is
  // its 12 letters.
  EXPECT_NE(bytes.find("\x07OnClick\x07\x0C"
                       "Button1Click"),
            std::string_view::npos);
  EXPECT_FALSE(toolkit::FindEmbeddedResource("TFORM2").has_value());
}

}  // namespace
}  // namespace horoscope
