#pragma once

// Converts the text form of a component stream ("object Form1: TForm1 ... end") into the binary
// form that starts with "TPF0". Runs at build time, so it depends on nothing but the standard
// library and the toolkit's text library, and never on the process locale.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit::formtext {

// Thrown for any malformed text; what() reads "line L, column C: <what is wrong>". Lines and
// columns count from 1; a column counts characters (UTF-8 sequences), not bytes.
class SyntaxError : public std::runtime_error {
 public:
  SyntaxError(int line, int column, const std::string& message);

  int line() const { return line_; }
  int column() const { return column_; }
  // The description alone, without the position, for tools that print the position themselves.
  const std::string& message() const { return message_; }

 private:
  int line_;
  int column_;
  std::string message_;
};

// Converts the text form to the binary form, exactly as the format's reference converter writes
// it. Throws SyntaxError for malformed text.
std::vector<std::uint8_t> TextToBinary(std::string_view text);

}  // namespace toolkit::formtext
