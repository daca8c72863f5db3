/*
 * Parses the text form by recursive descent and writes the binary form in the same pass.
 * TextToBinary() runs a Converter, whose Run() emits the signature and then the root object.
 * ConvertObject() writes a record's header, properties and children, calling itself for each
 * child; ConvertProperty() and ConvertValue() handle the values and recurse through lists and
 * collections. They share one lexer and one output buffer, so bytes come out in the order of the
 * Put calls. Records, sets, lists and collections end with a zero byte instead of carrying a
 * length, and a syntax error throws, dropping the partial output.
 */
#include "tools/formtext/text_to_binary.h"

#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

#include "toolkit/stream/stream_format.h"
#include "toolkit/text/text.h"
#include "tools/formtext/text_lexer.h"

namespace toolkit::formtext {

SyntaxError::SyntaxError(int line, int column, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                         ": " + message),
      line_(line),
      column_(column),
      message_(message) {}

namespace {

// The binary form stores an Extended value as the ten bytes of an x87 80-bit float; the host's
// long double must be exactly that so its bytes can be copied out.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");
static_assert(std::endian::native == std::endian::little,
              "the Extended bytes are copied as the host lays them out");

// Deep enough for any real layout; shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxShortString = 255;

// The value types are those the stream reader knows.
using enum ValueType;

[[noreturn]] void Fail(SourcePos pos, const std::string& message) {
  throw SyntaxError(pos.line, pos.column, message);
}

std::string At(SourcePos pos) {
  return "line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
}

bool IsWord(const Token& token, std::string_view word) {
  return token.kind == TokenKind::kIdent && SameIdentifier(token.text, word);
}

bool IsSymbol(const Token& token, char symbol) {
  return token.kind == TokenKind::kSymbol && token.symbol == symbol;
}

bool IsObjectKeyword(const Token& token) {
  return IsWord(token, "object") || IsWord(token, "inherited") || IsWord(token, "inline");
}

// Words that open or close a record; they can be neither names nor identifier values.
bool IsReserved(const Token& token) { return IsObjectKeyword(token) || IsWord(token, "end"); }

// True for a single name without dots, as object, class and set element names must be. Property
// names and identifier values may hold dots, so they are not tested with this.
bool IsPlainName(const Token& token) {
  return token.kind == TokenKind::kIdent && !IsReserved(token) &&
         token.text.find('.') == std::string::npos;
}

std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::kEnd:
      return "the end of text";
    case TokenKind::kIdent: {
      constexpr std::size_t kShown = 40;
      if (token.text.size() > kShown) return "'" + token.text.substr(0, kShown) + "...'";
      return "'" + token.text + "'";
    }
    case TokenKind::kInteger:
    case TokenKind::kFloat:
      return "a number";
    case TokenKind::kString:
      return "a string";
    case TokenKind::kBinary:
      return "binary data";
    case TokenKind::kSymbol:
      return std::string("'") + token.symbol + "'";
  }
  return "a token";
}

class Converter {
 public:
  explicit Converter(std::string_view text) : lexer_(text) {}

  // Runs once per Converter: the lexer is consumed and out_ is moved out at the end. 'first'
  // refers to the lexer's cached token, so it is not used once ConvertObject() starts reading.
  std::vector<std::uint8_t> Run() {
    for (const char c : kStreamSignature) Put(static_cast<std::uint8_t>(c));
    const Token& first = lexer_.Peek();
    if (!IsObjectKeyword(first)) {
      Fail(first.pos, "expected 'object', 'inherited' or 'inline' to open the root object, found " +
                          Describe(first));
    }
    ConvertObject(1);
    const Token& rest = lexer_.Peek();
    if (rest.kind != TokenKind::kEnd) {
      Fail(rest.pos, "unexpected " + Describe(rest) +
                         " after the root object's 'end'; the text holds exactly one root object");
    }
    return std::move(out_);
  }

 private:
  void Put(std::uint8_t byte) { out_.push_back(byte); }
  void Put(ValueType type) { Put(static_cast<std::uint8_t>(type)); }
  // One at a time: GCC 12 at -O2 falsely reports an overflow (-Wstringop-overflow) when a list
  // is inserted into the still empty vector.

  template <typename T>
  void PutLittleEndian(T value) {
    // The unsigned copy keeps the bit pattern, so negative values come out in two's complement:
    // the 16-bit -2 becomes 0xFFFE and is written as FE, then FF.
    auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      Put(static_cast<std::uint8_t>(bits & 0xFF));
      bits = static_cast<decltype(bits)>(bits >> 8);
    }
  }

  void PutCount(std::size_t count, SourcePos pos, std::string_view what) {
    // Checked before narrowing, since the cast would silently drop the high bits and leave a count
    // that does not match the data after it.
    if (count > std::numeric_limits<std::uint32_t>::max()) {
      Fail(pos, std::string(what) + " is too long for the binary form (more than 4 GiB)");
    }
    PutLittleEndian(static_cast<std::uint32_t>(count));
  }

  // Writes one length byte, then the bytes with no terminator. An empty text becomes a single 0,
  // the same byte that ends a property list or a set, so names written there must not be empty;
  // the lexer's identifiers have at least one character.
  void PutShortString(std::string_view text, SourcePos pos, std::string_view what) {
    if (text.size() > kMaxShortString) {
      Fail(pos, std::string(what) + " is longer than 255 bytes");
    }
    Put(static_cast<std::uint8_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
  }

  // Picks the narrowest type that holds the value and writes its type byte first: 127 fits kInt8,
  // 128 and -129 need kInt16, and 40000 needs kInt32 because the 16-bit type is signed.
  void PutInteger(std::int64_t value) {
    if (value >= std::numeric_limits<std::int8_t>::min() &&
        value <= std::numeric_limits<std::int8_t>::max()) {
      Put(kInt8);
      PutLittleEndian(static_cast<std::int8_t>(value));
    } else if (value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max()) {
      Put(kInt16);
      PutLittleEndian(static_cast<std::int16_t>(value));
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
      Put(kInt32);
      PutLittleEndian(static_cast<std::int32_t>(value));
    } else {
      Put(kInt64);
      PutLittleEndian(value);
    }
  }

  void PutExtended(const Token& token) {
    long double value = 0;
    const char* first = token.text.data();
    const char* last = first + token.text.size();
    // from_chars reads the C notation whatever the process locale says the decimal point is.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range) {
      Fail(token.pos, "float " + token.text + " is out of the Extended range");
    }
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointer must be compared too or leftovers would be lost.
    if (error != std::errc() || end != last) Fail(token.pos, "malformed float " + token.text);
#ifdef __MINGW32__
    // MinGW's from_chars goes through the Windows C library, which rounds to double precision;
    // MinGW's own strtold rounds to the full 64-bit mantissa. from_chars still decides validity.
    value = __mingw_strtold(token.text.c_str(), nullptr);
#endif
    // long double takes up more than ten bytes in memory, with padding after the value, so only
    // the first ten are written.
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof value);
    Put(kExtended);
    out_.insert(out_.end(), raw, raw + 10);
  }

  // Bounds the recursion. Objects, lists and collections share one count, each passing its own
  // level with the root object at 1, so level 64 passes and level 65 fails.
  void EnterLevel(int depth, SourcePos pos) {
    if (depth > kMaxDepth) {
      Fail(pos, "objects, lists and collections are nested deeper than " +
                    std::to_string(kMaxDepth) + " levels");
    }
  }

  // "[k]" after an object's class or after 'item': a position or order that the binary form
  // reads back as a 32-bit integer at most.
  std::optional<std::int32_t> ReadBracketInteger(std::string_view what) {
    // Nothing is consumed when there is no '[', so the caller can go on with the same token. A
    // missing suffix stays distinct from [0], which returns 0.
    if (!IsSymbol(lexer_.Peek(), '[')) return std::nullopt;
    lexer_.Next();
    const Token number = lexer_.Next();
    if (number.kind != TokenKind::kInteger) {
      Fail(number.pos,
           "expected an integer " + std::string(what) + " after '[', found " + Describe(number));
    }
    // The token holds 64 bits, so the range is checked before the cast below narrows it. Hex gets
    // no special treatment: $FFFFFFFF is 4294967295 here, not -1, and is rejected.
    if (number.integer < std::numeric_limits<std::int32_t>::min() ||
        number.integer > std::numeric_limits<std::int32_t>::max()) {
      Fail(number.pos, std::string(what) + " does not fit in 32 bits");
    }
    const Token close = lexer_.Next();
    if (!IsSymbol(close, ']')) {
      Fail(close.pos, "expected ']' after the " + std::string(what) + ", found " + Describe(close));
    }
    return static_cast<std::int32_t>(number.integer);
  }

  // Writes one record in fixed order: optional prefix byte and child position, class name, object
  // name, properties, 0, children, 0. The text puts the name before the class and the position
  // last, so the whole header is read before any of it is written. On entry the opening keyword is
  // still unread; on return the matching 'end' has been consumed.
  void ConvertObject(int depth) {
    const Token keyword = lexer_.Next();
    EnterLevel(depth, keyword.pos);
    std::uint8_t flags = 0;
    if (IsWord(keyword, "inherited")) flags |= kFlagInherited;
    if (IsWord(keyword, "inline")) flags |= kFlagInline;

    const Token first = lexer_.Next();
    if (!IsPlainName(first)) {
      Fail(first.pos, "expected an object name or class name after '" + keyword.text + "', found " +
                          Describe(first));
    }
    std::string name;
    Token type = first;
    if (IsSymbol(lexer_.Peek(), ':')) {
      lexer_.Next();
      name = first.text;
      type = lexer_.Next();
      if (!IsPlainName(type)) {
        Fail(type.pos, "expected a class name after ':', found " + Describe(type));
      }
    }
    // Without a colon the one identifier is the class: "object TFoo" is an unnamed object.

    const std::optional<std::int32_t> position = ReadBracketInteger("child position");
    if (position) flags |= kFlagChildPosition;
    // A plain 'object' without a position has no flags and gets no prefix byte, so its record
    // starts directly with the class name length.
    if (flags != 0) Put(static_cast<std::uint8_t>(kRecordPrefix | flags));
    if (position) PutInteger(*position);
    // A record's first byte is its prefix when it is F0 or more, else the length of its class
    // name: a longer class name would read back as a prefix.
    if (type.text.size() >= kRecordPrefix) {
      Fail(type.pos, "class name " + Describe(type) + " is longer than 239 bytes");
    }
    PutShortString(type.text, type.pos, "class name " + Describe(type));
    PutShortString(name, first.pos, "object name " + Describe(first));

    const std::string title = name.empty() ? "object of class '" + type.text.substr(0, 40) + "'"
                                           : "object '" + name.substr(0, 40) + "'";
    const auto unclosed = [&](const Token& found) {
      Fail(keyword.pos, "unclosed " + title + ": missing 'end' before " + Describe(found));
    };

    // Properties come first. The loop stops at 'end' or at a child's keyword without consuming it,
    // leaving it to the second loop. 'token' refers into the lexer, so it must not be used after
    // ConvertProperty() and is peeked afresh each time round.
    for (;;) {
      const Token& token = lexer_.Peek();
      if (IsWord(token, "end") || IsObjectKeyword(token)) break;
      if (token.kind == TokenKind::kEnd) unclosed(token);
      if (token.kind != TokenKind::kIdent) {
        Fail(token.pos, "expected a property name, a child object or 'end' in the " + title +
                            " opened at " + At(keyword.pos) + ", found " + Describe(token));
      }
      ConvertProperty(depth);
    }
    // Ends the property list. A property name has at least one byte, so its length byte cannot be
    // mistaken for this 0.
    Put(0);

    for (;;) {
      const Token& token = lexer_.Peek();
      if (IsWord(token, "end")) break;
      if (IsObjectKeyword(token)) {
        ConvertObject(depth + 1);
        continue;
      }
      if (token.kind == TokenKind::kEnd) unclosed(token);
      if (token.kind == TokenKind::kIdent) {
        Fail(token.pos, "property " + Describe(token) +
                            " follows a child object; properties come before child objects");
      }
      Fail(token.pos, "expected a child object or 'end' in the " + title + " opened at " +
                          At(keyword.pos) + ", found " + Describe(token));
    }
    lexer_.Next();
    // Ends the list of children. A child starts with a prefix byte or a nonzero class name length,
    // so this 0 is unambiguous.
    Put(0);
  }

  // Both callers have already peeked an identifier that is not reserved, so the name is not
  // checked again. Dots are kept: 'Font.Size = 8' writes the whole name, then kInt8 and 8.
  void ConvertProperty(int depth) {
    const Token name = lexer_.Next();
    PutShortString(name.text, name.pos, "property name " + Describe(name));
    const Token equals = lexer_.Next();
    if (!IsSymbol(equals, '=')) {
      Fail(equals.pos,
           "expected '=' after property name " + Describe(name) + ", found " + Describe(equals));
    }
    ConvertValue(depth, "for property " + Describe(name));
  }

  // Decides from one token whether a value can begin here. Reserved words are refused, so when a
  // ')' is forgotten before 'end', the list reports it instead of swallowing 'end' as an
  // identifier value.
  static bool StartsValue(const Token& token) {
    switch (token.kind) {
      case TokenKind::kIdent:
        return !IsReserved(token);
      case TokenKind::kInteger:
      case TokenKind::kFloat:
      case TokenKind::kString:
      case TokenKind::kBinary:
        return true;
      case TokenKind::kSymbol:
        return token.symbol == '[' || token.symbol == '(' || token.symbol == '<';
      case TokenKind::kEnd:
        return false;
    }
    return false;
  }

  // depth: the level of the record or list holding the value.
  void ConvertValue(int depth, const std::string& context) {
    // Only peeked, because the string, set, list and collection methods read their opening token
    // themselves; the other branches take it with Next(). After either, the reference no longer
    // describes this value.
    const Token& token = lexer_.Peek();
    if (!StartsValue(token)) {
      Fail(token.pos, "expected a value " + context + ", found " + Describe(token));
    }
    switch (token.kind) {
      case TokenKind::kString:
        ConvertString();
        return;
      case TokenKind::kInteger:
        PutInteger(lexer_.Next().integer);
        return;
      case TokenKind::kFloat:
        PutExtended(lexer_.Next());
        return;
      case TokenKind::kBinary: {
        const Token binary = lexer_.Next();
        Put(kBinary);
        PutCount(binary.bytes.size(), binary.pos, "binary data");
        out_.insert(out_.end(), binary.bytes.begin(), binary.bytes.end());
        return;
      }
      case TokenKind::kIdent: {
        const Token ident = lexer_.Next();
        if (SameIdentifier(ident.text, "true")) {
          Put(kTrue);
        } else if (SameIdentifier(ident.text, "false")) {
          Put(kFalse);
        } else if (SameIdentifier(ident.text, "nil")) {
          Put(kNil);
        } else {
          Put(kIdent);
          PutShortString(ident.text, ident.pos, "identifier " + Describe(ident));
        }
        return;
      }
      case TokenKind::kSymbol:
        if (token.symbol == '[') {
          ConvertSet();
        } else if (token.symbol == '(') {
          ConvertList(depth + 1);
        } else {
          ConvertCollection(depth + 1);
        }
        return;
      case TokenKind::kEnd:
        break;
    }
  }

  // Elements go out as short strings ended by an empty one: [a, b] gives kSet, 1 'a', 1 'b', 0.
  // The empty set is handled apart so that the loop can demand a name after '[' and after each
  // ','; a trailing comma is therefore an error.
  void ConvertSet() {
    const Token open = lexer_.Next();
    Put(kSet);
    const auto unclosed = [&](const Token& found) {
      Fail(open.pos, "unclosed set: missing ']' before " + Describe(found));
    };
    if (IsSymbol(lexer_.Peek(), ']')) {
      lexer_.Next();
      Put(0);
      return;
    }
    for (;;) {
      const Token element = lexer_.Next();
      if (element.kind == TokenKind::kEnd) unclosed(element);
      if (!IsPlainName(element)) {
        Fail(element.pos, "expected a set element name, found " + Describe(element));
      }
      PutShortString(element.text, element.pos, "set element " + Describe(element));
      const Token separator = lexer_.Next();
      if (IsSymbol(separator, ']')) break;
      if (separator.kind == TokenKind::kEnd) unclosed(separator);
      if (!IsSymbol(separator, ',')) {
        Fail(separator.pos, "expected ',' or ']' in the set opened at " + At(open.pos) +
                                ", found " + Describe(separator));
      }
    }
    Put(0);
  }

  // Values follow each other without a separator: (1 2) writes kList, kInt8 1, kInt8 2, 0, and a
  // comma is an error. For strings, 'a' 'b' with a space between them are two values, while 'a' +
  // 'b' is one.
  void ConvertList(int depth) {
    const Token open = lexer_.Next();
    EnterLevel(depth, open.pos);
    Put(kList);
    for (;;) {
      const Token& token = lexer_.Peek();
      if (IsSymbol(token, ')')) break;
      if (!StartsValue(token)) {
        Fail(token.kind == TokenKind::kEnd ? open.pos : token.pos,
             "unclosed list opened at " + At(open.pos) + ": expected a value or ')', found " +
                 Describe(token));
      }
      ConvertValue(depth, "in the list");
    }
    lexer_.Next();
    Put(0);
  }

  // Each item is an optional order integer, then kList, its properties and a 0; one more 0 ends
  // the collection. Properties go through the same code as an object's, at the collection's own
  // level, so an item adds no depth by itself.
  void ConvertCollection(int depth) {
    const Token open = lexer_.Next();
    EnterLevel(depth, open.pos);
    Put(kCollection);
    for (;;) {
      const Token& token = lexer_.Peek();
      if (IsSymbol(token, '>')) break;
      if (!IsWord(token, "item")) {
        Fail(token.kind == TokenKind::kEnd ? open.pos : token.pos,
             "unclosed collection opened at " + At(open.pos) + ": expected 'item' or '>', found " +
                 Describe(token));
      }
      const Token item = lexer_.Next();
      if (const auto order = ReadBracketInteger("item order")) PutInteger(*order);
      Put(kList);
      for (;;) {
        const Token& inner = lexer_.Peek();
        if (IsWord(inner, "end")) break;
        // Object keywords are refused along with other tokens, so an item can hold properties but
        // no child objects.
        if (inner.kind != TokenKind::kIdent || IsReserved(inner)) {
          Fail(inner.kind == TokenKind::kEnd ? item.pos : inner.pos,
               "unclosed collection item opened at " + At(item.pos) +
                   ": expected a property name or 'end', found " + Describe(inner));
        }
        ConvertProperty(depth);
      }
      lexer_.Next();
      Put(0);
    }
    lexer_.Next();
    Put(0);
  }

  // A string value is a run of tokens joined by '+'; each token is a run of quoted pieces and
  // character codes.
  void ConvertString() {
    const Token first = lexer_.Next();
    std::vector<StringPiece> pieces = first.pieces;
    while (IsSymbol(lexer_.Peek(), '+')) {
      lexer_.Next();
      Token more = lexer_.Next();
      if (more.kind != TokenKind::kString) {
        Fail(more.pos, "expected a string after '+', found " + Describe(more));
      }
      for (StringPiece& piece : more.pieces) pieces.push_back(std::move(piece));
    }

    // Decided over all pieces before anything is written, because one high code changes how
    // earlier pieces are stored: 'abc'#13 stays as bytes, while 'abc' + #8364 turns the whole
    // value into UTF-16.
    bool wide = false;
    for (const StringPiece& piece : pieces) {
      if (piece.is_code && piece.code > 127) wide = true;
    }
    if (wide) {
      PutWideString(pieces, first.pos);
      return;
    }
    std::string bytes;
    for (const StringPiece& piece : pieces) {
      if (piece.is_code) {
        bytes += static_cast<char>(piece.code);
      } else {
        bytes += piece.bytes;
      }
    }
    // Up to 255 bytes the length fits in one byte; from 256 on, kLString carries a 32-bit count.
    // Quoted bytes are copied as they stand in both forms, with no UTF-8 check.
    if (bytes.size() <= kMaxShortString) {
      Put(kString);
      Put(static_cast<std::uint8_t>(bytes.size()));
    } else {
      Put(kLString);
      PutCount(bytes.size(), first.pos, "string");
    }
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }

  // A code above 127 has no single-byte meaning, so the whole value becomes UTF-16: each code is
  // one unit and the quoted text, UTF-8 in the file, is transcoded.
  void PutWideString(const std::vector<StringPiece>& pieces, SourcePos pos) {
    std::vector<std::uint16_t> units;
    for (const StringPiece& piece : pieces) {
      if (piece.is_code) {
        // A character above 65535 takes two codes, one per surrogate: #55357#56832 gives the units
        // D83D and DE00.
        units.push_back(static_cast<std::uint16_t>(piece.code));
      } else if (IsUtf8(piece.bytes)) {
        const std::u16string text = Utf8ToUtf16(piece.bytes);
        units.insert(units.end(), text.begin(), text.end());
      } else {
        Fail(piece.pos,
             "invalid UTF-8 in a string that also holds character codes above 127 (such a string "
             "is stored as UTF-16)");
      }
    }
    Put(kWString);
    // The count is in 16-bit units, not bytes: 'a'#8364 writes a count of 2 followed by the four
    // bytes 61 00 AC 20.
    PutCount(units.size(), pos, "string");
    for (const std::uint16_t unit : units) PutLittleEndian(unit);
  }

  TextLexer lexer_;
  std::vector<std::uint8_t> out_;
};

}  // namespace

std::vector<std::uint8_t> TextToBinary(std::string_view text) { return Converter(text).Run(); }

}  // namespace toolkit::formtext
