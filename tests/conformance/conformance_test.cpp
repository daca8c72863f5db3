// What every backend must show of the window, written once: the same tests run in-process on the
// headless backend, against the GTK program on a virtual display and against the Windows program
// under Wine.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "testkit/form_layout.h"
#include "tests/conformance/window_under_test.h"

namespace conformance {
namespace {

class Conformance : public ::testing::Test {
 protected:
  // The window goes within the test, so that what it finds when it goes counts for the test.
  void TearDown() override { window_.reset(); }

  std::unique_ptr<WindowUnderTest> window_ = MakeWindowUnderTest();
};

TEST_F(Conformance, TheListHasTheFocusAtFirstAndTabFollowsTheTabOrder) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg", "2.jpg"}));
  // Nothing selected at first; Down selects the first line, so the list had the focus.
  EXPECT_TRUE(window_->ShowsSelection(-1));
  window_->PressKey(Key::kDown);
  EXPECT_TRUE(window_->ShowsSelection(0));
  // Tab goes to OK and Shift+Tab back to the list.
  window_->PressKey(Key::kTab);
  window_->PressKey(Key::kShiftTab);
  window_->PressKey(Key::kDown);
  EXPECT_TRUE(window_->ShowsSelection(1));
  // Three Tabs go round: list, OK, Button2, list.
  for (int i = 0; i < 3; ++i) window_->PressKey(Key::kTab);
  window_->PressKey(Key::kUp);
  EXPECT_TRUE(window_->ShowsSelection(0));
  EXPECT_FALSE(window_->ShowsAnyPicture());
  // Backwards from the list: Button2, then OK, which Space presses.
  window_->PressKey(Key::kShiftTab);
  window_->PressKey(Key::kShiftTab);
  window_->PressKey(Key::kSpace);
  EXPECT_TRUE(window_->ShowsPicture("1.jpg"));
}

TEST_F(Conformance, AClickMovesTheFocusAndTabGoesOnFromThere) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg", "2.jpg"}));
  window_->ClickLine(0);
  ASSERT_TRUE(window_->ShowsSelection(0));
  window_->ClickOk();
  ASSERT_TRUE(window_->ShowsPicture("1.jpg"));
  // Back from OK is the list, where Down steps on; from the list it would be Button2.
  window_->PressKey(Key::kShiftTab);
  window_->PressKey(Key::kDown);
  EXPECT_TRUE(window_->ShowsSelection(1));
}

TEST_F(Conformance, TheArrowsHomeAndEndStepThroughTheList) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({}));
  struct Step {
    Key key;
    int selected;
  };
  // From no selection Up selects the first line; the arrows stop at the ends.
  const Step steps[] = {{Key::kUp, 0}, {Key::kDown, 1}, {Key::kDown, 1}, {Key::kHome, 0},
                        {Key::kUp, 0}, {Key::kEnd, 1},  {Key::kUp, 0},   {Key::kEnd, 1}};
  for (const Step& step : steps) {
    window_->PressKey(step.key);
    EXPECT_TRUE(window_->ShowsSelection(step.selected))
        << "key " << static_cast<int>(step.key) << " should leave line " << step.selected;
  }
}

TEST_F(Conformance, EnterAndSpaceInTheListSelectNothingAndPressNothing) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg", "2.jpg"}));
  window_->PressKey(Key::kEnter);
  window_->PressKey(Key::kSpace);
  // Had either selected the first line, Down would go on to the second.
  window_->PressKey(Key::kDown);
  EXPECT_TRUE(window_->ShowsSelection(0));
  // With a line selected they keep it, and press no button: OK is not the default.
  window_->PressKey(Key::kEnter);
  window_->PressKey(Key::kSpace);
  window_->PressKey(Key::kDown);
  EXPECT_TRUE(window_->ShowsSelection(1));
  EXPECT_FALSE(window_->ShowsAnyPicture());
}

TEST_F(Conformance, ListRowsAreTheItemHeightApart) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({}));
  EXPECT_EQ(window_->RowPitch(), 15);
}

TEST_F(Conformance, LabelsSizeThemselvesToTheirLines) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg"}));
  EXPECT_EQ(window_->LabelLineCount(Label::kDescription), 1);
  const int years_width = window_->LabelWidth(Label::kYears);
  window_->ClickLine(0);
  ASSERT_TRUE(window_->ShowsSelection(0));
  window_->ClickOk();
  ASSERT_TRUE(window_->ShowsPicture("1.jpg"));
  // The years replace "Label2", a much longer text; the description breaks at its CR.
  EXPECT_GT(window_->LabelWidth(Label::kYears), years_width + 50);
  EXPECT_EQ(window_->LabelLineCount(Label::kDescription), 2);
}

TEST_F(Conformance, EveryControlKeepsTheBoundsItsLayoutGivesIt) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg"}));
  const testing_support::FormLayout& layout = testing_support::WindowLayout();
  using Places = std::map<std::string, testing_support::Rect>;
  auto place = [](const Places& places, const char* name) {
    const auto found = places.find(name);
    if (found == places.end()) ADD_FAILURE() << "no place for " << name;
    return found == places.end() ? testing_support::Rect{} : found->second;
  };
  // Whatever the native toolkit's own minimum sizes (a theme's for buttons): ОК is 32 high.
  auto expect_fixed = [&](const Places& places) {
    for (const char* name : {"ListBox1", "Button1", "Button2", "Image1"}) {
      EXPECT_EQ(place(places, name), layout.Bounds(name)) << name;
    }
  };
  // Labels size themselves to their text: their corners stay where the layout puts them.
  auto expect_labels_at_their_corners = [&](const Places& places) {
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"}) {
      const testing_support::Rect bounds = place(places, name);
      const testing_support::Point corner = layout.Corner(name);
      EXPECT_EQ(bounds, (testing_support::Rect{corner.x, corner.y, bounds.width, bounds.height}))
          << name;
      EXPECT_GT(bounds.width, 0) << name;
      EXPECT_GT(bounds.height, 0) << name;
    }
  };
  const Places before = window_->ControlBounds();
  expect_fixed(before);
  expect_labels_at_their_corners(before);

  window_->ClickLine(0);
  ASSERT_TRUE(window_->ShowsSelection(0));
  window_->ClickOk();
  ASSERT_TRUE(window_->ShowsPicture("1.jpg"));
  const Places after = window_->ControlBounds();
  expect_fixed(after);
  expect_labels_at_their_corners(after);
  // The description's two lines, the longer wider than "Label4": it grows right and down.
  const testing_support::Rect description = place(before, "Label4");
  const testing_support::Rect grown = place(after, "Label4");
  EXPECT_GT(grown.width, description.width);
  EXPECT_GT(grown.height, description.height);
}

TEST_F(Conformance, PicturesAreDrawnUnscaledFromTheCornerAndCutAtTheEdges) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({}));
  window_->ClickLine(0);
  ASSERT_TRUE(window_->ShowsSelection(0));
  // Larger than the area, then smaller in both directions, then as wide and less high: nothing
  // of an earlier picture may stay behind. The file is read again on every press of OK.
  struct Size {
    int width;
    int height;
  };
  for (Size size : {Size{400, 300}, Size{100, 100}, Size{268, 50}}) {
    SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
    window_->WritePicture("1.jpg", size.width, size.height);
    window_->ClickOk();
    EXPECT_TRUE(window_->ShowsPicture("1.jpg"));
  }
}

TEST_F(Conformance, EnterInTheErrorBoxAnswersOkAndTheWindowGoesOn) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg"}));
  ASSERT_NO_FATAL_FAILURE(window_->PressKeyInErrorBox(Key::kEnter));
  window_->ClickLine(0);
  ASSERT_TRUE(window_->ShowsSelection(0));
  window_->ClickOk();
  EXPECT_TRUE(window_->ShowsPicture("1.jpg"));
}

TEST_F(Conformance, EscapeInTheErrorBoxAnswersCancelAndEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(window_->Start({"1.jpg"}));
  EXPECT_TRUE(window_->EndsWithExitCode0([this] { window_->PressKeyInErrorBox(Key::kEscape); }));
}

}  // namespace
}  // namespace conformance
