#include "toolkit/label.h"

#include <gtest/gtest.h>

#include "tests/toolkit/test_form.h"

namespace toolkit::testing {
namespace {

constexpr int kW = HeadlessWidgetSet::kCharWidth;
constexpr int kH = HeadlessWidgetSet::kLineHeight;

TEST(Label, SizesItselfToItsLinesKeepingItsTopLeftCorner) {
  HeadlessApp fixture;
  TTestForm* form = nullptr;
  fixture.app->CreateForm(form);
  form->Show();
  TLabel& label = *form->Title;
  struct Case {
    std::string caption;
    int width;
    int height;
  };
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
  for (const Case& c : cases) {
    label.SetCaption(c.caption);
    EXPECT_EQ(label.BoundsRect(), (Rect{120, 10, c.width, c.height})) << c.caption;
    // The backend is told, so the screen follows.
    EXPECT_EQ(fixture.widgets->Find(label)->bounds, label.BoundsRect()) << c.caption;
    EXPECT_EQ(fixture.widgets->Find(label)->text, c.caption);
  }
}

}  // namespace
}  // namespace toolkit::testing
