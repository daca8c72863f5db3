/*
 * Turns text descriptions of a form into binary streams, reads them into a test form, and checks
 * either the finished form or the error. One good description serves as the base: tests change a
 * piece of its text before conversion, or cut and alter the converted bytes where text could not
 * express the damage. Each malformed stream has to end in a StreamError whose message names the
 * problem, and the unaltered stream has to read without error.
 */
#include "toolkit/stream/component_reader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "testkit/test_form.h"
#include "toolkit/exception.h"

namespace toolkit::testing {
namespace {

class ComponentReaderTest : public ::testing::Test {
 protected:
  // Reads `stream` into a fresh form; returns the error message, empty on success.
  std::string ReadError(const std::vector<std::uint8_t>& stream) {
    // The form lives only for this call, so components left by a failed read cannot disturb the
    // next case.
    TTestForm form(*fixture_.app);
    try {
      ReadRootComponent(stream, form);
    } catch (const StreamError& error) {
      // Only StreamError becomes a message. Any other exception leaves this method and fails the
      // test, so a reader that reports bad input with another type is noticed.
      return error.what();
    }
    return {};
  }

  HeadlessApp fixture_;
};

TEST_F(ComponentReaderTest, BuildsTheFormSetsFieldsAndBindsHandlersByName) {
  TTestForm form(*fixture_.app);
  ReadRootComponent(Binary(TestFormText()), form);

  EXPECT_EQ(form.Name(), "TestForm");
  EXPECT_EQ(form.Caption(), "Test");
  EXPECT_EQ(form.BoundsRect(), (Rect{10, 20, 300, 200}));
  ASSERT_NE(form.List, nullptr);
  ASSERT_NE(form.Title, nullptr);
  ASSERT_NE(form.Go, nullptr);
  ASSERT_NE(form.Picture1, nullptr);
  EXPECT_EQ(form.List->Items(), (std::vector<std::string>{"один", "two", "three"}));
  // The stream fills the list's items but selects none of them.
  EXPECT_EQ(form.List->ItemIndex(), -1);
  EXPECT_EQ(form.Go->Caption(), "Go");
  EXPECT_EQ(form.Picture1->BoundsRect(), (Rect{120, 40, 50, 40}));
  EXPECT_EQ(form.Picture1->Picture().Graphic(), nullptr);
  // The stored label size gives way to the size of its text.
  EXPECT_EQ(form.Title->BoundsRect(),
            (Rect{120, 10, 5 * HeadlessBackend::kCharWidth, HeadlessBackend::kLineHeight}));
  EXPECT_FALSE(form.Title->Loading());

  // Creation order, and the owner owns them all.
  std::vector<std::string> names;
  for (TControl* control : form.Controls()) names.push_back(control->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"List", "Title", "Go", "Other", "Picture1"}));
  // Names are found without regard to case: "go" finds the component called Go.
  EXPECT_EQ(form.FindComponent("go"), form.Go);

  form.Go->Click();
  EXPECT_EQ(form.go_clicks, 1);
  EXPECT_EQ(form.last_sender, form.Go);
  // Other has no handler bound to it, so its click leaves the count at 1.
  form.Other->Click();
  EXPECT_EQ(form.go_clicks, 1);
}

TEST_F(ComponentReaderTest, ReadsEveryStringEncodingAndNilHandlers) {
  // A WString (from #n above 127), a long LString and a nil event all read back as UTF-8 text.
  std::string long_caption(300, 'x');
  std::string text(TestFormText());
  // The numbers 6, 7 and 17 are the lengths of the searched texts, quotes included, and have to
  // change along with them. Character 1089 is the Cyrillic letter that looks like a Latin c, and
  // the expected caption below contains that letter.
  text.replace(text.find("'Test'"), 6, "'Te' + #1089 + 't'");
  text.replace(text.find("'Title'"), 7, "'" + long_caption + "'");
  text.replace(text.find("OnClick = GoClick"), 17, "OnClick = nil");
  TTestForm form(*fixture_.app);
  ReadRootComponent(Binary(text), form);
  EXPECT_EQ(form.Caption(), "Teсt");
  EXPECT_EQ(form.Title->Caption(), long_caption);
  // With OnClick set to nil the click finds no handler and counts nothing.
  form.Go->Click();
  EXPECT_EQ(form.go_clicks, 0);
}

// Replaces the first occurrence only, which decides the component a case damages: the first "Left
// = 8" belongs to the list box. If the text is not found, the check names it and the replace then
// throws out_of_range, so a case cannot go on with an undamaged description.
std::string Replace(std::string text, std::string_view from, std::string_view to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST_F(ComponentReaderTest, MalformedDescriptionsAreErrorsThatSayWhatIsWrong) {
  const std::string good(TestFormText());
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  // Each row damages one thing in the good description and gives a fragment of the expected
  // message. The values sit just where a check must act: 3000000000 is above 2147483647, the
  // largest 32-bit signed integer, and "go" differs from the existing Go only in case, yet counts
  // as a duplicate.
  const Case cases[] = {
      {"root of another class", Replace(good, "TestForm: TTestForm", "TestForm: TOtherForm"),
       "describes a TOtherForm, not a TTestForm"},
      {"unknown class", Replace(good, "Title: TLabel", "Title: TFancyLabel"),
       "unknown class TFancyLabel"},
      {"unknown property", Replace(good, "Caption = 'Go'", "Colour = 'Go'"),
       "unknown property TButton.Colour"},
      {"unknown form property", Replace(good, "Caption = 'Test'", "Visible = True"),
       "unknown property TTestForm.Visible"},
      {"string for an integer", Replace(good, "Left = 8", "Left = '8'"),
       "TListBox.Left expects an integer, the stream holds String"},
      {"integer for a string", Replace(good, "Caption = 'Go'", "Caption = 5"),
       "TButton.Caption expects a string, the stream holds Int8"},
      {"ident for a boolean",
       Replace(good, "Caption = 'Title'", "Caption = 'T'\n ParentColor = No"),
       "TLabel.ParentColor expects True or False, the stream holds Ident"},
      {"integer out of range", Replace(good, "Left = 8", "Left = 3000000000"),
       "value 3000000000 of TListBox.Left is out of range"},
      {"negative size", Replace(good, "Width = 100", "Width = -1"),
       "TListBox.Width is out of range"},
      {"list item of the wrong type", Replace(good, "'two'", "2"),
       "TListBox.Items.Strings expects a string, the stream holds Int8"},
      {"list for a string", Replace(good, "Caption = 'Go'", "Caption = ('Go')"),
       "TButton.Caption expects a string, the stream holds List"},
      {"string for an event", Replace(good, "OnClick = GoClick", "OnClick = 'GoClick'"),
       "TButton.OnClick expects a method name, the stream holds String"},
      {"handler the form does not publish",
       Replace(good, "OnClick = GoClick", "OnClick = Go2Click"),
       "TTestForm has no published method Go2Click for TButton.OnClick"},
      {"component without a field", Replace(good, "Other: TButton", "Other2: TButton"),
       "TTestForm has no published field Other2"},
      {"field of another class", Replace(good, "Title: TLabel", "Title: TButton"),
       "field TTestForm.Title is a TLabel, the stream makes it a TButton"},
      {"duplicate name", Replace(good, "Other: TButton", "go: TButton"),
       "A component named \"go\" already exists"},
      {"control inside a control",
       Replace(good, "    Caption = 'Title'\n  end",
               "    Caption = 'Title'\n    object Inner: TLabel\n    end\n  end"),
       "a TLabel cannot hold other components"},
      {"inherited component", Replace(good, "object TestForm", "inherited TestForm"),
       "inherited and inline components are not supported"},
  };
  for (const Case& c : cases) {
    std::string message = ReadError(Binary(c.text));
    EXPECT_NE(message.find(c.message), std::string::npos)
        << c.what << ": got \"" << message << "\"";
    // Whatever the fault, the message must also say where in the stream it was found.
    EXPECT_NE(message.find("Form stream error at offset "), std::string::npos) << c.what;
  }
}

TEST_F(ComponentReaderTest, AControlGoesOnlyOntoAForm) {
  // A root that is a component but no form: its controls have nowhere to go.
  TApplication root(std::make_unique<HeadlessBackend>(), {"horoscope", {}, {}});
  try {
    ReadRootComponent(Binary("object Root: TApplication\n  object Go: TButton\n  end\nend\n"),
                      root);
    ADD_FAILURE() << "a button was placed on an application";
  } catch (const StreamError& error) {
    EXPECT_NE(std::string(error.what()).find("A TButton cannot be placed on a TApplication"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(ComponentReaderTest, AFieldTheStreamNeverSetsIsAnError) {
  std::string text(TestFormText());
  std::size_t start = text.find("  object Picture1");
  // The 6 is the length of "  end\n", so the erased range takes in the object's closing line. What
  // remains is a well-formed description that merely lacks Picture1, and the unset field is the
  // only thing left to report.
  std::size_t end = text.find("  end\n", start) + 6;
  text.erase(start, end - start);
  EXPECT_NE(ReadError(Binary(text)).find("field TTestForm.Picture1 is not set"), std::string::npos);
}

TEST_F(ComponentReaderTest, BadBytesAreErrorsNeverReadsOutOfBounds) {
  const std::vector<std::uint8_t> good = Binary(TestFormText());
  // Keeps the first `at` bytes of the good stream and puts the given bytes in place of all the
  // rest, so the stream ends right after them.
  auto with = [&](std::size_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> s = good;
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(at), s.end());
    s.insert(s.end(), bytes.begin(), bytes.end());
    return s;
  };
  // Offsets of the form's first property value (Left = Int8 10) and of its caption's value.
  const std::size_t left_value = 4 + 1 + 9 + 1 + 8 + 1 + 4;
  // The sum is 28: 4 bytes of signature, then a length byte and text for the class name (1 + 9),
  // the component name (1 + 8) and the property name "Left" (1 + 4). Renaming any of them moves
  // the value, and this check then stops the test before the cases use a wrong offset.
  ASSERT_EQ(good[left_value], 0x02);
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, the C and a of Caption would become part of the number.
  const std::string_view caption_name =
      "\x07"
      "Caption";
  const std::size_t caption_value =
      std::string_view(reinterpret_cast<const char*>(good.data()), good.size()).find(caption_name) +
      caption_name.size();
  // The search includes the length byte, so it finds the stored property name, and the form's own
  // caption comes before those of its controls.
  ASSERT_EQ(good[caption_value], 0x06);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stream;
    std::string message;
  };
  // The two oversized strings carry their lengths with the low byte first: F0 FF FF FF is
  // 4294967280 and FF FF FF 7F is 2147483647, with hardly any data behind them. The length has to
  // be checked against what is left of the stream before anything is read or allocated by it. Type
  // 0x42 is reported in decimal, as 66.
  const Case cases[] = {
      {"empty", {}, "signature TPF0 is missing"},
      {"bad signature", {'T', 'P', 'F', '1', 0}, "signature TPF0 is missing"},
      {"resource header in front", {0xFF, 0x0A, 0x00, 'T', 'P', 'F', '0'}, "signature"},
      {"trailing data",
       [&] {
         // Works on a copy, since the other cases build on the good stream; a single extra byte is
         // enough to be an error.
         auto s = good;
         s.push_back(0);
         return s;
       }(),
       "unexpected data after the root component"},
      {"LString longer than the stream", with(caption_value, {0x0C, 0xF0, 0xFF, 0xFF, 0xFF, 'x'}),
       "claims 4294967280 bytes"},
      {"WString longer than the stream",
       with(caption_value, {0x12, 0xFF, 0xFF, 0xFF, 0x7F, 'x', 0}),
       "claims 2147483647 UTF-16 units"},
      {"unknown value type", with(left_value, {0x42, 0, 0}), "unknown value type 66"},
      {"unknown prefix flags", with(4, {0xF8, 0x06}), "unknown component flags"},
  };
  for (const Case& c : cases) {
    std::string message = ReadError(c.stream);
    EXPECT_NE(message.find(c.message), std::string::npos)
        << c.what << ": got \"" << message << "\"";
  }
}

TEST_F(ComponentReaderTest, EveryTruncationOfAGoodStreamIsAnError) {
  const std::vector<std::uint8_t> good = Binary(TestFormText());
  // Cuts at every length from 0 to one byte short of the whole, so the stream ends once inside or
  // next to each element the reader knows how to read.
  for (std::size_t size = 0; size < good.size(); ++size) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(ReadError(cut).empty()) << "cut at " << size;
  }
  // The full stream reads without error, which shows that the failures above come from the cuts
  // and not from the description itself.
  EXPECT_EQ(ReadError(good), "");
}

}  // namespace
}  // namespace toolkit::testing
