/*
 * Checks how a label turns its caption into lines, a size, an accessible name and an accelerator
 * mark, on a headless backend. The fixture shows a form, and the label tests set the caption of
 * its one label, then compare the label's own answers with the mirror of its peer. Accelerator
 * parsing is also tested alone, as a plain function without a form.
 */
#include "toolkit/label.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "testkit/test_form.h"
#include "toolkit/accelerator.h"
#include "toolkit/text/text.h"

namespace toolkit::testing {
namespace {

// Expected sizes are written as characters and lines times these, so they follow the backend's
// metrics.
constexpr int kW = HeadlessBackend::kCharWidth;
constexpr int kH = HeadlessBackend::kLineHeight;

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.app->CreateForm(form_);
    form_->Show();
  }
  // Looks the peer up at each call and dereferences the result unchecked, so the form must have
  // been created first.
  const HeadlessBackend::Mirror& Shown() {
    return *fixture_.widgets->Find(form_->Title->BasePeer());
  }

  HeadlessApp fixture_;
  TTestForm* form_ = nullptr;
};

TEST_F(LabelTest, SizesItselfToItsLinesKeepingItsTopLeftCorner) {
  TLabel& label = *form_->Title;
  struct Case {
    std::string caption;
    int width;
    int height;
  };
  // Widths count characters of the longest line, not bytes: the Cyrillic caption of two lines is
  // 19 wide, from its first. In "a\r\r\nb" the lone \r ends one line and \r\n the next, an empty
  // one, which makes three.
  const Case cases[] = {
      {"Label4", 6 * kW, kH},
      {"", 0, kH},
      {"Года: 1964,1976,1988,2000.", 26 * kW, kH},
      {"Дракон-ввести текст\rВвести текст ", 19 * kW, 2 * kH},
      {"ab\ncdef", 4 * kW, 2 * kH},
      {"abc\r\nd", 3 * kW, 2 * kH},
      {"a\r\r\nb", kW, 3 * kH},
      {"short", 5 * kW, kH},
  };
  // One label takes the captions in turn, so it must shrink as well as grow.
  for (const Case& c : cases) {
    label.SetCaption(c.caption);
    EXPECT_EQ(label.BoundsRect(), (Rect{120, 10, c.width, c.height})) << c.caption;
    // The peer is told, so the screen follows: each line one line height below the last.
    EXPECT_EQ(Shown().bounds, label.BoundsRect()) << c.caption;
    std::vector<std::string_view> lines = SplitLines(c.caption);
    // Stops the test here on a mismatch, since the loop below indexes the shown lines by this
    // count.
    ASSERT_EQ(Shown().lines.size(), lines.size()) << c.caption;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Shown().lines[i].text, lines[i]) << c.caption;
      EXPECT_EQ(Shown().lines[i].top, static_cast<int>(i) * kH) << c.caption;
    }
  }
}

TEST_F(LabelTest, ScreenReadersReadItsLinesAsDrawn) {
  TLabel& label = *form_->Title;
  const std::pair<std::string, std::string> cases[] = {
      {"Label4", "Label4"},
      {"", ""},
      {"Дракон-ввести текст\rВвести текст ", "Дракон-ввести текст\nВвести текст "},
      {"a\r\nb\n", "a\nb\n"},
      {"&Save && quit", "Save & quit"},
  };
  for (const auto& [caption, name] : cases) {
    label.SetCaption(caption);
    EXPECT_EQ(label.AccessibleName(), name) << caption;
    EXPECT_EQ(Shown().accessible_name, name) << caption;
  }
}

TEST(StripAccelerator, DrawsMarkedCharactersAndSingleAmpersands) {
  struct Case {
    std::string_view caption;
    MarkedText shown;
  };
  // In "&&&x" the first two give a literal ampersand and the third marks x, now at offset 1. In
  // "Го&д" two letters of two bytes each precede the mark, hence 4.
  const Case cases[] = {
      {"plain", {"plain", std::nullopt}},
      {"&File", {"File", 0}},
      {"Save &as", {"Save as", 5}},
      {"a&&b", {"a&b", std::nullopt}},
      {"&&&x", {"&x", 1}},
      {"x&", {"x", std::nullopt}},
      {"&", {"", std::nullopt}},
      {"&a&b", {"ab", 0}},
      // Offsets count bytes of UTF-8.
      {"Го&д", {"Год", 4}},
      {"", {"", std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(StripAccelerator(c.caption), c.shown) << c.caption;
}

TEST_F(LabelTest, MeasuresWhatItDrawsAndMarksOneAccelerator) {
  form_->Title->SetCaption("a&&b\r&cd&e");
  // Both lines measure three characters once the marks are gone; the raw second line has five.
  EXPECT_EQ(form_->Title->BoundsRect(), (Rect{120, 10, 3 * kW, 2 * kH}));
  const std::vector<LabelLine> expected = {{"a&b", 0, std::nullopt}, {"cde", kH, 0}};
  EXPECT_EQ(Shown().lines, expected);
  // Only the caption's first mark is the accelerator.
  form_->Title->SetCaption("&ab\r&cd");
  EXPECT_EQ(Shown().lines[0].accelerator, 0u);
  EXPECT_EQ(Shown().lines[1].accelerator, std::nullopt);
}

}  // namespace
}  // namespace toolkit::testing
