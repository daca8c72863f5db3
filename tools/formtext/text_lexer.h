#pragma once

// Splits the text form into tokens. Strings, numbers and binary data are decoded here so that the
// converter sees values; joining string runs with '+' is left to the converter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::formtext {

struct SourcePos {
  int line = 1;
  int column = 1;
};

enum class TokenKind { kEnd, kIdent, kInteger, kFloat, kString, kBinary, kSymbol };

// One quoted piece ('It''s' gives It's) or one character code (#13) of a string token.
struct StringPiece {
  SourcePos pos;
  bool is_code = false;
  std::uint32_t code = 0;
  std::string bytes;
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  SourcePos pos;
  char symbol = 0;                  // kSymbol: one of = : [ ] ( ) < > , +
  std::string text;                 // kIdent: the name, dots included; kFloat: the literal
  std::int64_t integer = 0;         // kInteger
  std::vector<StringPiece> pieces;  // kString: adjacent pieces with no space between them
  std::vector<std::uint8_t> bytes;  // kBinary
};

class TextLexer {
 public:
  explicit TextLexer(std::string_view text);

  const Token& Peek();
  Token Next();

 private:
  int Current() const;
  int At(std::size_t offset) const;
  void Advance();
  SourcePos Here() const { return {line_, column_}; }
  void SkipSpaceAndComments();
  Token Lex();
  void LexIdent(Token& token);
  void LexNumber(Token& token);
  void LexString(Token& token);
  void LexBinary(Token& token);

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  Token peeked_;
  bool has_peeked_ = false;
};

// "'x'" for a printable ASCII character, "byte 0xHH" for anything else.
std::string DescribeChar(int c);

}  // namespace toolkit::formtext
