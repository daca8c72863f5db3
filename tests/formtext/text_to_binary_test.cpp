/*
 * Checks TextToBinary from two sides: texts it must convert, compared byte for byte, and texts it
 * must refuse with a SyntaxError that carries a message, a line and a column. Expected streams are
 * put together from small byte builders, so most length bytes follow from the texts they precede.
 * Single values go through ValueBytes, which wraps a value in a one-property object and cuts the
 * wrapping off the result again. The table rows run under SCOPED_TRACE with checks that do not
 * stop the test, so one run shows every row that gives wrong bytes, each with its text.
 */
#include "tools/formtext/text_to_binary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::formtext {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes ints so that character literals and numbers can stand in one list; the cast keeps the low
// eight bits of each.
Bytes Hex(std::initializer_list<int> values) {
  Bytes bytes;
  for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

// The conversion to unsigned bytes is modulo 256, so "\xD0" arrives as 0xD0 even where char is
// signed.
Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The short string layout: one length byte, then the bytes.
Bytes Short(std::string_view text) {
  // Built back to front: GCC 12 at -O2 falsely reports an out-of-bounds copy (-Warray-bounds)
  // when text is appended to a vector made from one byte.
  Bytes bytes = Raw(text);
  // The length must fit one byte: 256 would wrap to 0. The tests pass at most 255 bytes and build
  // longer strings from Raw with a four-byte length.
  bytes.insert(bytes.begin(), static_cast<std::uint8_t>(text.size()));
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

// The bytes of one property value, cut out of a minimal stream holding just that property.
Bytes ValueBytes(const std::string& value) {
  // The stream holds the class before the name, though the text has them the other way round, so
  // the head is TPF0, T, A, P: 4 + 2 + 2 + 2 = 10 bytes. For the value "0" the stream is 14 bytes
  // long; without the head and the two closing zeros, 02 00 remains.
  const Bytes stream = TextToBinary("object A: T\n  P = " + value + "\nend\n");
  const Bytes head = Join({Raw("TPF0"), Short("T"), Short("A"), Short("P")});
  // After the value: the end of A's properties and the end of its children.
  if (stream.size() < head.size() + 2 || !std::equal(head.begin(), head.end(), stream.begin()) ||
      stream[stream.size() - 1] != 0 || stream[stream.size() - 2] != 0) {
    // FAIL() cannot be used here because it returns without a value. The empty result then fails
    // the caller's comparison as well.
    ADD_FAILURE() << "unexpected stream layout for value " << value;
    return {};
  }
  return Bytes(stream.begin() + static_cast<std::ptrdiff_t>(head.size()), stream.end() - 2);
}

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One row of a value table: the text to the right of the '=' and the bytes it must become, the
// leading type byte included.
struct ValueCase {
  std::string text;
  Bytes expected;
};

void ExpectValues(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) {
    SCOPED_TRACE("value: " + c.text);
    EXPECT_EQ(ValueBytes(c.text), c.expected);
  }
}

// One stream written out in full, as the reference for the order of its parts: class, name,
// properties, 00, children, 00. Numbers are little-endian, so 538 = 0x021A is written as 03 1A 02
// and 591 = 0x024F as 03 4F 02. Button1 has no children, hence its two zeros in a row, and a third
// closes Form1.
TEST(TextToBinary, WorkedExampleByteForByte) {
  const std::string text =
      "object Form1: TForm1\n"
      "  Left = 538\n"
      "  Width = 591\n"
      "  Caption = 'Form1'\n"
      "  object Button1: TButton\n"
      "    OnClick = Button1Click\n"
      "  end\n"
      "end\n";
  const Bytes expected = Hex({
      0x54, 0x50, 0x46, 0x30,                                           // TPF0
      0x06, 'T',  'F',  'o',  'r',  'm',  '1',                          // class
      0x05, 'F',  'o',  'r',  'm',  '1',                                // name
      0x04, 'L',  'e',  'f',  't',  0x03, 0x1A, 0x02,                   // Left
      0x05, 'W',  'i',  'd',  't',  'h',  0x03, 0x4F, 0x02,             // Width
      0x07, 'C',  'a',  'p',  't',  'i',  'o',  'n',  0x06, 0x05, 'F',  // Caption
      'o',  'r',  'm',  '1',  0x00,                                     // end of properties
      0x07, 'T',  'B',  'u',  't',  't',  'o',  'n',                    // class
      0x07, 'B',  'u',  't',  't',  'o',  'n',  '1',                    // name
      0x07, 'O',  'n',  'C',  'l',  'i',  'c',  'k',  0x07, 0x0C, 'B',  // OnClick
      'u',  't',  't',  'o',  'n',  '1',  'C',  'l',  'i',  'c',  'k',  //
      0x00, 0x00,                                                       // Button1 ends
      0x00,                                                             // Form1's children end
  });
  // Guards the hand-written table before it is used: 4 for TPF0, 13 for Form1's class and name, 32
  // for its three properties, 1 for their end, 40 for Button1 and 1 for the end of the children
  // make 91 = 0x5B.
  ASSERT_EQ(expected.size(), 0x5Bu);
  EXPECT_EQ(TextToBinary(text), expected);
}

// The type byte gives the width: 02 for one byte, 03 for two, 04 for four, 13 for eight, all
// signed and little-endian. The rows sit on both sides of each limit: 127 fits one byte, 128 would
// read back as -128 there and so takes two. Hex goes by value, not by the digits written: $FF is
// 255 and becomes 03 FF 00, and -$10 is -16, F0.
TEST(TextToBinary, IntegersTakeTheSmallestType) {
  ExpectValues({
      {"0", Hex({0x02, 0x00})},
      {"127", Hex({0x02, 0x7F})},
      {"128", Hex({0x03, 0x80, 0x00})},
      {"-128", Hex({0x02, 0x80})},
      {"-129", Hex({0x03, 0x7F, 0xFF})},
      {"538", Hex({0x03, 0x1A, 0x02})},
      {"32767", Hex({0x03, 0xFF, 0x7F})},
      {"32768", Hex({0x04, 0x00, 0x80, 0x00, 0x00})},
      {"-32768", Hex({0x03, 0x00, 0x80})},
      {"-32769", Hex({0x04, 0xFF, 0x7F, 0xFF, 0xFF})},
      {"70000", Hex({0x04, 0x70, 0x11, 0x01, 0x00})},
      {"2147483647", Hex({0x04, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"-2147483648", Hex({0x04, 0x00, 0x00, 0x00, 0x80})},
      {"2147483648", Hex({0x13, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00})},
      {"-2147483649", Hex({0x13, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"9223372036854775807", Hex({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
      {"-9223372036854775808", Hex({0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80})},
      {"007", Hex({0x02, 0x07})},
      {"$FF", Hex({0x03, 0xFF, 0x00})},
      {"$00ffffff", Hex({0x04, 0xFF, 0xFF, 0xFF, 0x00})},
      {"-$10", Hex({0x02, 0xF0})},
      // Hex is a 64-bit pattern, so all ones is -1.
      {"$FFFFFFFFFFFFFFFF", Hex({0x02, 0xFF})},
  });
}

// Type 06 has a one-byte length, type 0C a four-byte one, so 256 is written as 00 01 00 00. The
// last row joins pieces of 127, 127 and 2 bytes: each would be short by itself, but the choice is
// made on the total of 256. Quoted UTF-8 stays as it is while no code above 127 occurs, and a
// doubled quote stands for one.
TEST(TextToBinary, StringsKeepTheirBytesUpTo255ThenBecomeLong) {
  const std::string max_short(255, 'x');
  const std::string min_long(256, 'y');
  ExpectValues({
      {"'Form1'", Join({Hex({0x06}), Short("Form1")})},
      {"''", Hex({0x06, 0x00})},
      {"'It''s'", Join({Hex({0x06}), Short("It's")})},
      {"''''", Join({Hex({0x06}), Short("'")})},
      {"'\xD0\x93\xD0\xBE\xD0\xB4'", Hex({0x06, 0x06, 0xD0, 0x93, 0xD0, 0xBE, 0xD0, 0xB4})},
      {"'a'#13#10'b'", Hex({0x06, 0x04, 'a', 0x0D, 0x0A, 'b'})},
      {"#0#127", Hex({0x06, 0x02, 0x00, 0x7F})},
      {"'ab' + 'cd'", Join({Hex({0x06}), Short("abcd")})},
      {"'ab' +\n    #13 + // a comment between the pieces\n    'cd'",
       Join({Hex({0x06}), Short("ab\rcd")})},
      {"'a//b'", Join({Hex({0x06}), Short("a//b")})},
      {"'{x}'", Join({Hex({0x06}), Short("{x}")})},
      {"'" + max_short + "'", Join({Hex({0x06}), Short(max_short)})},
      {"'" + min_long + "'", Join({Hex({0x0C, 0x00, 0x01, 0x00, 0x00}), Raw(min_long)})},
      // The limit counts bytes, not characters, and applies to the joined value.
      // 255 characters, 256 bytes.
      {"'" + std::string(127, 'z') + "' + '" + std::string(127, 'z') + "' + '\xD0\x93'",
       Join({Hex({0x0C, 0x00, 0x01, 0x00, 0x00}), Raw(std::string(254, 'z')), Raw("\xD0\x93")})},
  });
}

// Type 12 is followed by a four-byte count of UTF-16 units, not of bytes, and then the units in
// little-endian order: #1090 = 0x0442 gives count 1 and 42 04. The surrogate pair D83D DE00 with
// #200 after it makes three units, so the count is 3 for six bytes. One code above 127 is enough
// to change the quoted pieces beside it too.
TEST(TextToBinary, CodeAbove127MakesTheWholeValueUtf16) {
  ExpectValues({
      {"#1090", Hex({0x12, 0x01, 0x00, 0x00, 0x00, 0x42, 0x04})},
      {"#128", Hex({0x12, 0x01, 0x00, 0x00, 0x00, 0x80, 0x00})},
      {"#65535", Hex({0x12, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF})},
      // Quoted UTF-8 is transcoded, plain codes below 128 stay one unit each.
      {"'\xD0\xAF' + #1090#13",
       Hex({0x12, 0x03, 0x00, 0x00, 0x00, 0x2F, 0x04, 0x42, 0x04, 0x0D, 0x00})},
      // A character outside the basic plane becomes a surrogate pair.
      {"'\xF0\x9F\x98\x80'#200",
       Hex({0x12, 0x03, 0x00, 0x00, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0xC8, 0x00})},
      {"'a''b'#300", Hex({0x12, 0x04, 0x00, 0x00, 0x00, 'a', 0, '\'', 0, 'b', 0, 0x2C, 0x01})},
  });
}

// True, False and nil have type bytes of their own and match in any case, but only as whole words:
// Truex is an identifier, type 07. Identifiers keep their case and their dots. The word item is
// special inside a collection only, so as a value it must come out as a plain identifier. The
// 255-byte name is the longest that its length byte can hold.
TEST(TextToBinary, WordsBecomeBooleansNilOrIdents) {
  ExpectValues({
      {"True", Hex({0x09})},
      {"tRUE", Hex({0x09})},
      {"False", Hex({0x08})},
      {"FALSE", Hex({0x08})},
      {"nil", Hex({0x0D})},
      {"NIL", Hex({0x0D})},
      {"Button1Click", Join({Hex({0x07}), Short("Button1Click")})},
      {"_under_score9", Join({Hex({0x07}), Short("_under_score9")})},
      {"Truex", Join({Hex({0x07}), Short("Truex")})},
      {"Dm.Save_Click", Join({Hex({0x07}), Short("Dm.Save_Click")})},
      {"item", Join({Hex({0x07}), Short("item")})},
      {std::string(255, 'n'), Join({Hex({0x07}), Short(std::string(255, 'n'))})},
  });
}

// Sets, lists and collections have no count and end with 00. A set holds bare names after 0B,
// while the items of a list after 01 each carry their own type byte, so (1 (True []) Foo) nests a
// complete list and an empty set inside the outer one. Binary data differs: after 0A comes a
// four-byte count, then the bytes, with no closing zero.
TEST(TextToBinary, SetsListsBinaryAndCollections) {
  // In a collection (0E) each item is 01, its properties and 00. The row with Width reads: 01,
  // Width, 02 01, 00 for the first item, 01 00 for the empty second one, and 00 for the
  // collection. An item order is written as an ordinary integer, so ITEM [2] starts with 02 02
  // before its 01.
  ExpectValues({
      {"[]", Hex({0x0B, 0x00})},
      {"[akLeft, akTop]", Join({Hex({0x0B}), Short("akLeft"), Short("akTop"), Hex({0x00})})},
      {"[\n  fsBold ,\n  fsItalic\n]",
       Join({Hex({0x0B}), Short("fsBold"), Short("fsItalic"), Hex({0x00})})},
      {"()", Hex({0x01, 0x00})},
      // Whitespace separates list items; '+' joins pieces into one item.
      {"(\n  'a' + 'b'\n  'c'\n)",
       Join({Hex({0x01, 0x06}), Short("ab"), Hex({0x06}), Short("c"), Hex({0x00})})},
      {"(1 (True []) Foo)", Join({Hex({0x01, 0x02, 0x01, 0x01, 0x09, 0x0B, 0x00, 0x00, 0x07}),
                                  Short("Foo"), Hex({0x00})})},
      {"{}", Hex({0x0A, 0x00, 0x00, 0x00, 0x00})},
      {"{0A0B0C}", Hex({0x0A, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0x0C})},
      {"{\n  0a 0B\n  ff\n}", Hex({0x0A, 0x03, 0x00, 0x00, 0x00, 0x0A, 0x0B, 0xFF})},
      {"<>", Hex({0x0E, 0x00})},
      {"<\n  item\n    Width = 1\n  end\n  item\n  end>",
       Join({Hex({0x0E, 0x01}), Short("Width"), Hex({0x02, 0x01, 0x00, 0x01, 0x00, 0x00})})},
      // An order in brackets is written before the item's 01.
      {"<\n  ITEM [2]\n    Sub = < item end >\n  End>",
       Join({Hex({0x0E, 0x02, 0x02, 0x01}), Short("Sub"), Hex({0x0E, 0x01, 0x00, 0x00}),
             Hex({0x00, 0x00})})},
  });
}

// After type 05 come eight mantissa bytes, low byte first and with the leading 1 stored, then two
// bytes of sign and exponent, the exponent biased by 0x3FFF. 1e3 is 1.953125 x 2^9: the top
// mantissa byte is FA and the exponent 0x3FFF + 9 = 0x4008. For -2.0 the sign bit turns 0x4000
// into 0xC000. A decimal point or an exponent makes a float even of a whole number, so 0.0 and 1e3
// do not become integers.
TEST(TextToBinary, FloatsAreTenByteExtended) {
  ExpectValues({
      {"1.5", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xFF, 0x3F})},
      {"-2.0", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0xC0})},
      {"0.0", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
      {"1e3", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA, 0x08, 0x40})},
      {"10E+2", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFA, 0x08, 0x40})},
      // 0.1 needs correct rounding to the 64-bit mantissa: ...CCCD, not ...CCCC.
      {"0.1", Hex({0x05, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
      {"2.5e-1", Hex({0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xFD, 0x3F})},
  });
}

// A prefix byte stands before the class name only when there is something to say: F0 plus 1 for
// inherited, 4 for inline and 2 for a position. An inherited object with a position thus gets F3,
// an inline one F6. The position follows as an ordinary integer, 300 as 03 2C 01. What counts is
// that it is written, not its value: [0] still sets the bit.
TEST(TextToBinary, ObjectPrefixesAndPositions) {
  const Bytes form = Join({Short("TForm1"), Short("Form1")});
  // The end of the properties and the end of the children; both are written even when there are
  // none.
  const Bytes empty_body = Hex({0x00, 0x00});
  const struct {
    std::string text;
    Bytes expected;
  } cases[] = {
      {"inherited Form1: TForm1\nend", Join({Raw("TPF0"), Hex({0xF1}), form, empty_body})},
      {"inline Form1: TForm1\nend", Join({Raw("TPF0"), Hex({0xF4}), form, empty_body})},
      {"object Form1: TForm1 [3]\nend",
       Join({Raw("TPF0"), Hex({0xF2, 0x02, 0x03}), form, empty_body})},
      {"INHERITED Form1 : TForm1[300] END",
       Join({Raw("TPF0"), Hex({0xF3, 0x03, 0x2C, 0x01}), form, empty_body})},
      {"inline Form1: TForm1 [-1]\nend",
       Join({Raw("TPF0"), Hex({0xF6, 0x02, 0xFF}), form, empty_body})},
      // Without a colon the identifier is the class and the object is unnamed.
      {"object TForm1\nend", Join({Raw("TPF0"), Short("TForm1"), Hex({0x00}), empty_body})},
      {"Object TForm1 [0] End",
       Join({Raw("TPF0"), Hex({0xF2, 0x02, 0x00}), Short("TForm1"), Hex({0x00}), empty_body})},
      {"object Form1: TForm1\n  inherited B: TB [1]\n  end\n  inline C: TC\n  end\nend",
       Join({Raw("TPF0"), form, Hex({0x00, 0xF3, 0x02, 0x01}), Short("TB"), Short("B"), empty_body,
             Hex({0xF4}), Short("TC"), Short("C"), empty_body, Hex({0x00})})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Whole streams are compared here, not values cut out by ValueBytes, because the prefix comes
    // right after TPF0, before the class name.
    EXPECT_EQ(TextToBinary(c.text), c.expected);
  }
}

// Combines what the other tests take one by one, in a text laid out as awkwardly as the syntax
// allows, down to an object written on a single line.
TEST(TextToBinary, NestedObjectsStringListsAndLayoutFreedom) {
  // CR LF line ends, a byte order mark, comments and odd spacing change nothing.
  const std::string text =
      "\xEF\xBB\xBF// main window\r\n"
      "object Form1: TForm1 // the root\r\n"
      "  object Panel1: TPanel\r\n"
      "    Align = alTop\r\n"
      "    object ListBox1: TListBox\r\n"
      "      Items.Strings = (\r\n"
      "        'first line'\r\n"
      "        'second line'\r\n"
      "      )\r\n"
      "    end\r\n"
      "  end\r\n"
      "  object Button1:TButton Enabled=False end\r\n"
      "end  // trailing comment\r\n"
      "\r\n";
  // A dotted property name is one short string, dot included. After "second line" four zeros
  // follow one another, and each closes something else: the list, ListBox1's properties, its
  // children, and Panel1's children. Panel1's properties were closed earlier, before its first
  // child.
  const Bytes expected = Join({
      Raw("TPF0"),
      Short("TForm1"),
      Short("Form1"),
      Hex({0x00}),
      Short("TPanel"),
      Short("Panel1"),
      Short("Align"),
      Hex({0x07}),
      Short("alTop"),
      Hex({0x00}),
      Short("TListBox"),
      Short("ListBox1"),
      Short("Items.Strings"),
      Hex({0x01, 0x06}),
      Short("first line"),
      Hex({0x06}),
      Short("second line"),
      Hex({0x00}),        // list
      Hex({0x00, 0x00}),  // ListBox1
      Hex({0x00}),        // Panel1's children
      Short("TButton"),
      Short("Button1"),
      Short("Enabled"),
      Hex({0x08, 0x00, 0x00}),
      Hex({0x00}),  // Form1's children
  });
  EXPECT_EQ(TextToBinary(text), expected);
}

// Tests the greatest depth allowed for lists, collections and objects alike. The table of
// malformed texts has the same shapes one level deeper, so together they fix the limit from both
// sides.
TEST(TextToBinary, NestingUpToTheLimitConverts) {
  // The root object is level 1, so 63 more levels of anything reach the limit of 64.
  const std::string lists = std::string(63, '(') + std::string(63, ')');
  EXPECT_NO_THROW(TextToBinary("object A: T\n  P = " + lists + "\nend"));
  // A collection and its item count as one level together: 63 pairs under the root make 64.
  const std::string collections = Repeat("<item P = ", 63) + "1" + Repeat(" end>", 63);
  EXPECT_NO_THROW(TextToBinary("object A: T\n  P = " + collections + "\nend"));
  EXPECT_NO_THROW(TextToBinary(Repeat("object A: T\n", 64) + Repeat("end\n", 64)));
}

// One malformed text and the error it must give. The word is looked up anywhere in the message, so
// the rest of the wording may change without touching the table.
struct BadCase {
  std::string text;
  std::string word;  // a telling part of the message
  int line;
};

TEST(TextToBinary, MalformedTextNamesTheProblemAndItsLine) {
  // With the root as level 1, the 64th list would be level 65, one too many.
  const std::string deep_lists = std::string(64, '(') + std::string(64, ')');
  const std::string deep_objects = Repeat("object A: T\n", 65);
  // The invalid UTF-8 rows all contain #200, since a code above 127 makes the value UTF-16 and so
  // forces the quoted bytes to be decoded. They cover a byte that UTF-8 never uses (FF), an
  // overlong form (C0 AF), an encoded surrogate (ED A0 80) and a sequence cut short (D0). 'a' 'b'
  // fails as a property because two quoted pieces need a '+' between them; the second is then read
  // as the next property's name.
  const BadCase cases[] = {
      {"", "end of text", 1},
      {"  // only a comment\n", "expected 'object'", 2},
      {"Left = 1", "expected 'object'", 1},
      {"object", "end of text", 1},
      {"object A: T\n  Left = 1\n", "unclosed object 'A'", 1},
      {"object A: T\n  object B: T\n  Left = 1\nend", "unclosed object 'A'", 1},
      {"object A: T\n  object TB\n", "unclosed object of class 'TB'", 2},
      {"object A: T\nend\nobject B: T\nend", "one root object", 3},
      {"object A: T\nend\nend", "one root object", 3},
      {"object : T\nend", "expected an object name", 1},
      {"object end: T\nend", "expected an object name", 1},
      {"object A:\nend", "class name", 2},
      {"object A: T.U\nend", "class name", 1},
      {"object A: T [x]\nend", "integer child position", 1},
      {"object A: T [5\nend", "expected ']'", 2},
      {"object A: T [2147483648]\nend", "32 bits", 1},
      {"object A: T\n  Left 5\nend", "expected '='", 2},
      {"object A: T\n  Left =\nend", "expected a value for property 'Left'", 3},
      {"object A: T\n  Left = 5 %\nend", "unexpected character '%'", 2},
      {"object A: T\n  Left = 5\n  }\nend", "'}'", 3},
      {"object A: T\n  = 5\nend", "expected a property name", 2},
      {"object A: T\n  object B: T\n  end\n  Left = 1\nend", "before child objects", 4},
      {"object A: T\n  Caption = 'abc\nend", "unterminated string", 2},
      {"object A: T\n  Caption = 'abc", "unterminated string", 2},
      {"object A: T\n  Caption = 'a' 'b'\nend", "expected a property name", 2},
      {"object A: T\n  Caption = 'a' +\nend", "string after '+'", 3},
      {"object A: T\n  Caption = 'a' + 5\nend", "string after '+'", 2},
      {"object A: T\n  Caption = #\nend", "character code", 2},
      {"object A: T\n  Caption = #$41\nend", "character code", 2},
      {"object A: T\n  Caption = #65536\nend", "65535", 2},
      {"object A: T\n  Caption = #99999999999999999999\nend", "65535", 2},
      {"object A: T\n  Caption = 'ok' + #200'\xFF'\nend", "invalid UTF-8", 2},
      {"object A: T\n  Caption = #200'\xC0\xAF'\nend", "invalid UTF-8", 2},
      {"object A: T\n  Caption = #200'\xED\xA0\x80'\nend", "invalid UTF-8", 2},
      {"object A: T\n  Caption = #200'\xD0'\nend", "invalid UTF-8", 2},
      {"object A: T\n  Left = 9223372036854775808\nend", "64-bit range", 2},
      {"object A: T\n  Left = -9223372036854775809\nend", "64-bit range", 2},
      {"object A: T\n  Left = $10000000000000000\nend", "64 bits", 2},
      {"object A: T\n  Left = $\nend", "hex digits", 2},
      {"object A: T\n  Left = - 5\nend", "number after '-'", 2},
      {"object A: T\n  Left = 12px\nend", "after a number", 2},
      {"object A: T\n  Left = 1.5s\nend", "after a number", 2},
      {"object A: T\n  Left = 1.\nend", "decimal point", 2},
      {"object A: T\n  Left = 1e99999\nend", "out of the Extended range", 2},
      {"object A: T\n  Items. Strings = ()\nend", "after '.'", 2},
      {"object A: T\n  OnClick = Form.\nend", "after '.'", 2},
      {"object A: T\n  Items.Strings = (\n    'a'\nend", "unclosed list", 4},
      {"object A: T\n  Items.Strings = (\n    'a'", "unclosed list", 2},
      {"object A: T\n  Items.Strings = ( = )\nend", "unclosed list", 2},
      {"object A: T\n  Anchors = [akLeft, akTop\nend", "set", 3},
      {"object A: T\n  Anchors = [akLeft,", "unclosed set", 2},
      {"object A: T\n  Anchors = [akLeft,]\nend", "set element", 2},
      {"object A: T\n  Anchors = [akLeft, end]\nend", "set element", 2},
      {"object A: T\n  Anchors = [1]\nend", "set element", 2},
      {"object A: T\n  Data = {0A0B", "unterminated binary", 2},
      {"object A: T\n  Data = {0A0}\nend", "odd number", 2},
      {"object A: T\n  Data = {0A\n  0G}\nend", "binary data", 3},
      {"object A: T\n  Items = <\n    item\n      A = 1\n    end\nend", "unclosed collection", 6},
      {"object A: T\n  Items = <\n    item\n      A = 1\n  >\nend", "unclosed collection item", 5},
      {"object A: T\n  Items = <\n    item\n      object B: T\n      end\n    end\n  >\nend",
       "unclosed collection item", 4},
      {"object A: T\n  Items = <\n    Width = 1\n  >\nend", "expected 'item'", 3},
      {"object A: T\n  Items = <\n    item [x] end\n  >\nend", "item order", 3},
      {"object A: T\n  Items = <\n    item", "unclosed collection item", 3},
      {"object A: T\n  " + std::string(256, 'p') + " = 1\nend", "longer than 255", 2},
      {"object A: T\n  P = " + std::string(256, 'v') + "\nend", "longer than 255", 2},
      {"object A: " + std::string(256, 'c') + "\nend", "longer than 239", 1},
      // A class name's length byte of F0 or more would read back as a record prefix.
      {"object A: " + std::string(240, 'c') + "\nend", "longer than 239", 1},
      {"object " + std::string(256, 'n') + ": T\nend", "longer than 255", 1},
      {"object A: T\n  P = [" + std::string(256, 's') + "]\nend", "longer than 255", 2},
      {"object A: T\n  Caption = 'x'\n  \xD0\x93 = 1\nend", "byte 0xD0", 3},
      {"object A: T\n  Left = 1\n  Top = 2 /\nend", "'/'", 3},
      {"object A: T\n  P = " + deep_lists + "\nend", "deeper than 64", 2},
      {deep_objects, "deeper than 64", 65},
      {"object A: T\n  P = " + Repeat("<item P = ", 64) + "1", "deeper than 64", 2},
      // Without a depth limit these would recurse until the stack ran out.
      {"object A: T\n  P = " + std::string(100000, '('), "deeper than 64", 2},
      {"object A: T\n  P = " + Repeat("< item P = ", 100000), "deeper than 64", 2},
      // Line counting follows CR LF and lone CR line ends.
      {"object A: T\r\n  Left = 1\r\n  Top 2\r\nend", "expected '='", 3},
      {"object A: T\r  Left = 1\r  Top 2\rend", "expected '='", 3},
  };
  for (const BadCase& c : cases) {
    // The longest rows run to more than a million characters, so the trace shows only their start.
    SCOPED_TRACE("text: " + c.text.substr(0, 120));
    try {
      TextToBinary(c.text);
      // Reached only when the text was accepted. ADD_FAILURE lets the loop go on to the next row,
      // where FAIL would leave the test.
      ADD_FAILURE() << "no error";
    } catch (const SyntaxError& error) {
      // Only a SyntaxError is caught; an exception of another type leaves the loop and fails the
      // test without trying the remaining rows.
      EXPECT_NE(error.message().find(c.word), std::string::npos) << error.message();
      EXPECT_EQ(error.line(), c.line) << error.what();
    }
  }
}

// Fixes how a column is counted: from 1, one per character whatever its length in bytes, and one
// for a tab. It also fixes how what() is put together from the position and the message.
TEST(TextToBinary, ErrorColumnCountsCharactersAndWhatCarriesThePosition) {
  try {
    TextToBinary("object A: T\n  Caption = '\xD0\x93\xD0\xBE\xD0\xB4' %\nend");
    FAIL() << "no error";
  } catch (const SyntaxError& error) {
    EXPECT_EQ(error.line(), 2);
    // Two spaces, Caption, " = " and the opening quote reach column 13, three two-byte letters 16,
    // the closing quote 17 and a space 18, which puts '%' at 19. Counting bytes would give 22.
    EXPECT_EQ(error.column(), 19);
    // The position is in what() alone; message() is the bare text, so a caller that prints its own
    // position should use message().
    EXPECT_EQ(std::string(error.what()), "line 2, column 19: " + error.message());
  }
  try {
    TextToBinary("object A: T\n\tLeft = 5\n\tTop = 'abc\nend");
    FAIL() << "no error";
  } catch (const SyntaxError& error) {
    EXPECT_EQ(error.line(), 3);
    // The tab is column 1 and Top takes 2 to 4, so the quote stands at 8. The error points there
    // and not at the line's end, where the missing quote is noticed.
    EXPECT_EQ(error.column(), 8);  // the opening quote
  }
}

}  // namespace
}  // namespace toolkit::formtext
