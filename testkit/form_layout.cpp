/*
 * Pulls the integer properties out of a layout description so that callers can look up a
 * component's position and size by name. Read first has the converter check the text, then walks
 * its tokens with a stack of open objects and stores each integer under the innermost one. The
 * lookups work on that table and throw std::out_of_range for a missing value.
 */
#include "testkit/form_layout.h"

#include <fstream>
#include <ios>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "toolkit/text/text.h"
#include "tools/formtext/text_lexer.h"
#include "tools/formtext/text_to_binary.h"

namespace testing_support {

namespace {

using toolkit::formtext::TextLexer;
using toolkit::formtext::Token;
using toolkit::formtext::TokenKind;

bool IsSymbol(const Token& token, char symbol) {
  return token.kind == TokenKind::kSymbol && token.symbol == symbol;
}

bool IsWord(const Token& token, std::string_view word) {
  return token.kind == TokenKind::kIdent && toolkit::SameIdentifier(token.text, word);
}

// Passes over the rest of a value whose first token is `first`: a list in (), [] or <> with
// everything inside it, or a string with the pieces joined to it by '+'.
void SkipValue(TextLexer& lexer, const Token& first) {
  if (IsSymbol(first, '(') || IsSymbol(first, '[') || IsSymbol(first, '<')) {
    // One depth counts all three bracket kinds: for "([1])" it runs 1, 2, 1, 0. The input must be
    // balanced, since the loop stops only at depth 0.
    int depth = 1;
    while (depth > 0) {
      const Token token = lexer.Next();
      if (IsSymbol(token, '(') || IsSymbol(token, '[') || IsSymbol(token, '<')) ++depth;
      if (IsSymbol(token, ')') || IsSymbol(token, ']') || IsSymbol(token, '>')) --depth;
    }
  } else if (first.kind == TokenKind::kString) {
    // Peek leaves a token other than '+' unread for the caller.
    while (IsSymbol(lexer.Peek(), '+')) {
      lexer.Next();
      SkipValue(lexer, lexer.Next());
    }
  }
}

}  // namespace

FormLayout FormLayout::Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(file), {});
  // Tested after the read: a failed open sets the stream's fail state, and the buffer iterators do
  // not clear it.
  if (!file) throw std::runtime_error("cannot read the layout description " + path.string());
  try {
    // The converter's checks: what follows walks a description known to be well formed.
    toolkit::formtext::TextToBinary(text);
  } catch (const toolkit::formtext::SyntaxError& error) {
    throw std::runtime_error(path.string() + ": " + error.what());
  }

  FormLayout layout;
  TextLexer lexer(text);
  // Names of the objects still open, innermost last; an unnamed one holds an empty string, so that
  // its "end" has an entry to pop.
  std::vector<std::string> components;
  for (Token token = lexer.Next(); token.kind != TokenKind::kEnd; token = lexer.Next()) {
    if (IsWord(token, "object") || IsWord(token, "inherited") || IsWord(token, "inline")) {
      std::string name = lexer.Next().text;
      if (IsSymbol(lexer.Peek(), ':')) {
        lexer.Next();
        lexer.Next();
      } else {
        name.clear();  // "object TFoo": the one identifier is the class.
      }
      if (IsSymbol(lexer.Peek(), '[')) SkipValue(lexer, lexer.Next());
      components.push_back(name);
    } else if (IsWord(token, "end")) {
      components.pop_back();
    } else {
      lexer.Next();  // '='
      const Token value = lexer.Next();
      // Integers of unnamed objects are dropped, having no name to be looked up by. A repeated
      // property keeps its last value.
      if (value.kind == TokenKind::kInteger && !components.back().empty()) {
        layout.integers_[components.back()][token.text] = value.integer;
      }
      SkipValue(lexer, value);
    }
  }
  return layout;
}

int FormLayout::Integer(std::string_view component, std::string_view property) const {
  const auto properties = integers_.find(component);
  if (properties == integers_.end()) {
    throw std::out_of_range("no component " + std::string(component) + " in the layout");
  }
  const auto value = properties->second.find(property);
  // Stored values can be wider than int: 70000 is returned, while $7FFFFFFFFFFF throws instead of
  // being cut short.
  if (value == properties->second.end() || value->second < std::numeric_limits<int>::min() ||
      value->second > std::numeric_limits<int>::max()) {
    throw std::out_of_range("no integer " + std::string(component) + "." + std::string(property) +
                            " in the layout");
  }
  return static_cast<int>(value->second);
}

Point FormLayout::Corner(std::string_view component) const {
  return {Integer(component, "Left"), Integer(component, "Top")};
}

Rect FormLayout::Bounds(std::string_view component) const {
  return {Integer(component, "Left"), Integer(component, "Top"), Integer(component, "Width"),
          Integer(component, "Height")};
}

const FormLayout& WindowLayout() {
  // Read on the first call and kept; if that read throws, the next call tries again.
  static const FormLayout layout = FormLayout::Read(HOROSCOPE_WINDOW_LAYOUT);
  return layout;
}

}  // namespace testing_support
