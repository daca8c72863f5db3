/*
 * Checks the toolkit's text helpers: line splitting, conversion between UTF-8 and UTF-16 in both
 * directions, and identifier comparison. Table-driven tests print the case's text or name on
 * failure, so a new row needs one that tells it apart.
 */
#include "toolkit/text/text.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(SplitLines, BreaksAtCrLfAndCrLfPairs) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> lines;
  };
  // Only CR followed by LF counts as one break. In "a\n\rb" the two characters are separate breaks
  // with an empty line between them, and a break at the end leaves an empty last line.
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
  // This character needs the surrogate pair D83D DC09 in UTF-16, which must merge into one
  // four-byte sequence.
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F409"), "\xF0\x9F\x90\x89");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t{0xDC00}, u'x'}), "\xEF\xBF\xBDx");
}

// Each ill-formed sequence is one U+FFFD, and it takes only the bytes that could begin a valid
// sequence, so that a good character after it is never swallowed.
TEST(Utf8ToUtf16, EncodesEveryPlaneAndReplacesEachIllFormedSequenceOnce) {
  struct Case {
    std::string_view name;
    std::string_view utf8;
    std::u16string utf16;
    bool well_formed;
  };
  // E0 cannot be followed by 80, so each byte of E0 80 AF is replaced separately; E2 82 is a valid
  // beginning, so both bytes share one replacement and x survives.
  const Case cases[] = {
      {"empty", "", u"", true},
      {"Cyrillic", "Год", u"Год", true},
      {"two, three and four bytes", "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x89",
       u"A\u00e9\u20ac\U0001F409", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
      {"a stray continuation byte",
       "a\x80"
       "b",
       u"a\uFFFDb", false},
      {"a lead byte that never starts a sequence", "\xC0\xAFx", u"\uFFFD\uFFFDx", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
      {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"cut short before a good character", "\xE2\x82x", u"\uFFFDx", false},
      {"cut short at the end", "x\xF0\x9F\x90", u"x\uFFFD", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
    EXPECT_EQ(IsUtf8(c.utf8), c.well_formed) << c.name;
    // Only well-formed input can make the round trip, as U+FFFD does not keep the bytes it
    // replaced.
    if (c.well_formed) {
      EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
  }
}

TEST(SameIdentifier, IgnoresAsciiCaseOnly) {
  EXPECT_TRUE(SameIdentifier("Button1Click", "BUTTON1CLICK"));
  EXPECT_FALSE(SameIdentifier("Button1", "Button2"));
  EXPECT_FALSE(SameIdentifier("Label", "Label1"));
}

}  // namespace
}  // namespace toolkit
