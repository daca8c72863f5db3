#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// Splits a label text into its lines: a new line starts at each CR, LF or CR LF pair.
std::vector<std::string_view> SplitLines(std::string_view text);

// ASCII case-insensitive comparison, as identifiers of the layout description are compared.
bool SameIdentifier(std::string_view a, std::string_view b);

std::string ToUpperAscii(std::string_view text);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD so that no text is ever dropped silently.
std::string Utf16ToUtf8(std::u16string_view text);

// Number of Unicode code points of UTF-8 text; a malformed byte counts as one.
std::size_t CountCodePoints(std::string_view utf8);

}  // namespace toolkit
