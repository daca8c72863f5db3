#include "toolkit/text.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(SplitLines, BreaksAtCrLfAndCrLfPairs) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  const Case cases[] = {
      {"", {""}},
      {"one", {"one"}},
      {"a\rb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\r\r\nb\n", {"a", "", "b", ""}},
      {"Дракон-ввести текст\rВвести текст ", {"Дракон-ввести текст", "Ввести текст "}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(Utf16ToUtf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  EXPECT_EQ(Utf16ToUtf8(u"Год"), "Год");
  EXPECT_EQ(Utf16ToUtf8(u"A\u00e9\u20ac"), "A\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F409"), "\xF0\x9F\x90\x89");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xDC00}, u'x'}), "\xEF\xBF\xBDx");
}

TEST(SameIdentifier, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameIdentifier("Button1Click", "BUTTON1CLICK"));
  EXPECT_FALSE(SameIdentifier("Button1", "Button2"));
  EXPECT_FALSE(SameIdentifier("Label", "Label1"));
}

}  // namespace
}  // namespace toolkit
