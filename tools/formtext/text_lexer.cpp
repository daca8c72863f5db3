/*
 * Turns source text into tokens on demand, with one token of lookahead. Peek() lexes and caches a
 * token and Next() hands the cached one over, so the parser drives the scan. Lex() skips blanks
 * and // comments, records the start position and picks a sub-lexer from the first character.
 * These read through Current() and At(), which give -1 past the end, and move through Advance(),
 * which keeps byte offset, line and column in step. Malformed input throws SyntaxError with a
 * position.
 */
#include "tools/formtext/text_lexer.h"

#include <climits>
#include <limits>
#include <utility>

#include "tools/formtext/text_to_binary.h"

namespace toolkit::formtext {
namespace {

// Character classes are spelled out rather than taken from <cctype>, whose answers depend on the
// locale.
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsIdentStart(int c) { return IsLetter(c) || c == '_'; }
bool IsIdentChar(int c) { return IsIdentStart(c) || IsDigit(c); }

int HexValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void Fail(SourcePos pos, const std::string& message) {
  throw SyntaxError(pos.line, pos.column, message);
}

constexpr std::uint32_t kMaxCharCode = 65535;

}  // namespace

std::string DescribeChar(int c) {
  if (c > 0x20 && c < 0x7F) return std::string("'") + static_cast<char>(c) + "'";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "byte 0x";
  text += kHex[(c >> 4) & 0xF];
  text += kHex[c & 0xF];
  return text;
}

// Keeps only a view, so the caller's text must outlive the lexer. A skipped byte order mark leaves
// the column at 1.
TextLexer::TextLexer(std::string_view text) : text_(text) {
  // Editors on some systems start UTF-8 files with a byte order mark; it is not part of the text.
  if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

// The reference points at the cached token, so it goes stale at the next call to Next(); a caller
// that needs the token longer takes it from Next() by value. If Lex() throws, has_peeked_ stays
// false.
const Token& TextLexer::Peek() {
  if (!has_peeked_) {
    peeked_ = Lex();
    has_peeked_ = true;
  }
  return peeked_;
}

Token TextLexer::Next() {
  Peek();
  has_peeked_ = false;
  return std::move(peeked_);
}

int TextLexer::Current() const { return At(0); }

int TextLexer::At(std::size_t offset) const {
  if (pos_ + offset >= text_.size()) return -1;
  // Through unsigned char, bytes from 0x80 up stay positive and cannot be mistaken for the -1 end
  // marker, as a signed 0xFF would be.
  return static_cast<unsigned char>(text_[pos_ + offset]);
}

void TextLexer::Advance() {
  const int c = Current();
  ++pos_;
  // A CR LF pair is one line break; a lone CR is one as well.
  const bool line_break = c == '\n' || (c == '\r' && Current() != '\n');
  if (line_break) {
    if (line_ < INT_MAX) ++line_;
    column_ = 1;
  } else if (c != '\r' && (c & 0xC0) != 0x80 && column_ < INT_MAX) {
    ++column_;  // UTF-8 continuation bytes belong to the character already counted
  }
}

void TextLexer::SkipSpaceAndComments() {
  for (;;) {
    const int c = Current();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Advance();
    } else if (c == '/' && At(1) == '/') {
      while (Current() != -1 && Current() != '\n' && Current() != '\r') Advance();
    } else {
      return;
    }
  }
}

Token TextLexer::Lex() {
  SkipSpaceAndComments();
  Token token;
  token.pos = Here();
  const int c = Current();
  if (c == -1) {
    token.kind = TokenKind::kEnd;
  } else if (IsIdentStart(c)) {
    LexIdent(token);
  } else if (IsDigit(c) || c == '$' || c == '-') {
    // '-' is never a symbol, so '- 5' with a space fails here rather than giving two tokens.
    LexNumber(token);
  } else if (c == '\'' || c == '#') {
    LexString(token);
  } else if (c == '{') {
    LexBinary(token);
  } else if (std::string_view("=:[](),<>+").find(static_cast<char>(c)) != std::string_view::npos) {
    token.kind = TokenKind::kSymbol;
    token.symbol = static_cast<char>(c);
    Advance();
  } else if (c == '}') {
    Fail(token.pos, "unexpected '}' without a '{' opening binary data");
  } else {
    Fail(token.pos, "unexpected character " + DescribeChar(c));
  }
  return token;
}

void TextLexer::LexIdent(Token& token) {
  token.kind = TokenKind::kIdent;
  const std::size_t start = pos_;
  for (;;) {
    while (IsIdentChar(Current())) Advance();
    if (Current() != '.') break;
    // A dot must join two names: 'Font.Size' is one token, while 'Font.' and 'Font.1' fail just
    // past the dot.
    if (!IsIdentStart(At(1))) {
      Advance();
      Fail(Here(), "expected an identifier after '.' in '" +
                       std::string(text_.substr(start, pos_ - start)) + "'");
    }
    Advance();
  }
  token.text = std::string(text_.substr(start, pos_ - start));
}

void TextLexer::LexNumber(Token& token) {
  const std::size_t start = pos_;
  bool negative = false;
  if (Current() == '-') {
    negative = true;
    Advance();
    if (!IsDigit(Current()) && Current() != '$') Fail(token.pos, "expected a number after '-'");
  }

  constexpr std::uint64_t kMaxMagnitude = std::numeric_limits<std::uint64_t>::max();
  constexpr std::uint64_t kMinInt64Magnitude = std::uint64_t{1} << 63;
  std::uint64_t magnitude = 0;
  bool too_big = false;
  bool is_hex = false;
  bool is_float = false;

  if (Current() == '$') {
    is_hex = true;
    Advance();
    if (HexValue(Current()) < 0) Fail(token.pos, "expected hex digits after '$'");
    while (HexValue(Current()) >= 0) {
      // Checked before the shift: once any of the top four bits is set, another digit would push
      // it out. Leading zeros do no harm, so $0 followed by sixteen F digits still fits.
      if (magnitude > (kMaxMagnitude >> 4)) too_big = true;
      magnitude = (magnitude << 4) | static_cast<std::uint64_t>(HexValue(Current()));
      Advance();
    }
  } else {
    while (IsDigit(Current())) {
      const auto digit = static_cast<std::uint64_t>(Current() - '0');
      // Tests whether magnitude * 10 + digit would pass 2^64 - 1 before computing it. At the last
      // digit of 18446744073709551615 both sides are 1844674407370955161, so it passes here; the
      // signed limit is applied further down.
      if (magnitude > (kMaxMagnitude - digit) / 10) too_big = true;
      magnitude = magnitude * 10 + digit;
      Advance();
    }
    if (Current() == '.') {
      Advance();
      if (!IsDigit(Current())) Fail(Here(), "expected a digit after the decimal point");
      while (IsDigit(Current())) Advance();
      is_float = true;
    }
    // An exponent is consumed only if a digit is certain to follow: '1e5' and '1e-5' are floats,
    // but in '1e' the 'e' stays unread and is rejected below.
    const bool signed_exponent = (At(1) == '+' || At(1) == '-') && IsDigit(At(2));
    if ((Current() == 'e' || Current() == 'E') && (IsDigit(At(1)) || signed_exponent)) {
      Advance();
      if (Current() == '+' || Current() == '-') Advance();
      while (IsDigit(Current())) Advance();
      is_float = true;
    }
  }

  // Without this, '12abc' would split into a number and a name, and inside a list those are two
  // valid values, so the mistake would go unnoticed.
  if (IsIdentChar(Current()) || Current() == '.' || Current() == '$') {
    Fail(Here(), "unexpected character " + DescribeChar(Current()) + " after a number");
  }

  if (is_float) {
    token.kind = TokenKind::kFloat;
    token.text = std::string(text_.substr(start, pos_ - start));
    return;
  }
  token.kind = TokenKind::kInteger;
  const std::string literal(text_.substr(start, pos_ - start));
  if (negative) {
    // A negative may have a magnitude of 2^63, one more than a positive, so -9223372036854775808
    // is accepted. Negated hex takes this branch too: -$10 is -16.
    if (too_big || magnitude > kMinInt64Magnitude) {
      Fail(token.pos, "integer " + literal + " is out of the 64-bit range");
    }
    // Negate in unsigned arithmetic so that the most negative value does not overflow.
    token.integer = static_cast<std::int64_t>(~magnitude + 1);
  } else if (is_hex) {
    // Hex is a bit pattern: $FFFFFFFFFFFFFFFF is -1, so it reads back as the signed 64-bit value
    // with the same bits.
    if (too_big) Fail(token.pos, "hex integer " + literal + " has more than 64 bits");
    token.integer = static_cast<std::int64_t>(magnitude);
  } else {
    if (too_big || magnitude > kMinInt64Magnitude - 1) {
      Fail(token.pos, "integer " + literal + " is out of the 64-bit range");
    }
    token.integer = static_cast<std::int64_t>(magnitude);
  }
}

void TextLexer::LexString(Token& token) {
  token.kind = TokenKind::kString;
  // Quoted and '#' pieces that touch form one token: 'a'#13'b' has three pieces. A blank ends the
  // token.
  while (Current() == '\'' || Current() == '#') {
    StringPiece piece;
    piece.pos = Here();
    if (Current() == '\'') {
      Advance();
      for (;;) {
        const int c = Current();
        if (c == -1 || c == '\n' || c == '\r') {
          Fail(piece.pos, "unterminated string: missing closing quote before the end of the line");
        }
        Advance();
        if (c == '\'') {
          // A doubled quote stands for one: the second is skipped and the quote in c is appended.
          // Any other character after a quote ends the piece.
          if (Current() != '\'') break;
          Advance();
        }
        piece.bytes += static_cast<char>(c);
      }
    } else {
      piece.is_code = true;
      Advance();
      if (!IsDigit(Current())) {
        Fail(piece.pos, "bad character code: expected decimal digits after '#'");
      }
      const std::size_t digits_start = pos_;
      while (IsDigit(Current())) {
        // Saturate so that a long run of digits cannot overflow before it is reported.
        if (piece.code <= kMaxCharCode) {
          piece.code = piece.code * 10 + static_cast<std::uint32_t>(Current() - '0');
        }
        Advance();
      }
      if (piece.code > kMaxCharCode) {
        Fail(piece.pos, "bad character code #" +
                            std::string(text_.substr(digits_start, pos_ - digits_start)) +
                            ": codes go from 0 to 65535");
      }
    }
    token.pieces.push_back(std::move(piece));
  }
}

void TextLexer::LexBinary(Token& token) {
  token.kind = TokenKind::kBinary;
  Advance();
  // -1 means no digit is pending. The first digit of a pair waits here, so '4A' stores 0x4A, and
  // blanks or line breaks may fall between the two. Comments are not recognised inside the braces.
  int high_nibble = -1;
  SourcePos nibble_pos;
  for (;;) {
    const int c = Current();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      Advance();
      continue;
    }
    if (c == -1) {
      Fail(token.pos, "unterminated binary data: missing '}' before the end of text");
    }
    if (c == '}') {
      if (high_nibble >= 0) {
        Fail(nibble_pos, "binary data has an odd number of hex digits");
      }
      Advance();
      return;
    }
    const int value = HexValue(c);
    if (value < 0) {
      Fail(Here(),
           "unexpected character " + DescribeChar(c) + " in binary data; expected hex digits");
    }
    if (high_nibble < 0) {
      high_nibble = value;
      nibble_pos = Here();
    } else {
      token.bytes.push_back(static_cast<std::uint8_t>((high_nibble << 4) | value));
      high_nibble = -1;
    }
    Advance();
  }
}

}  // namespace toolkit::formtext
