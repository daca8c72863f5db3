#pragma once

#include <cstddef>
#include <optional>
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

// One UTF-8 sequence decoded: its code point, none when the sequence is ill-formed, and how many
// bytes it takes.
struct Utf8Sequence {
  std::optional<char32_t> code_point;
  std::size_t length;
};

// Decodes the sequence at the start of `text`, which is not empty. An ill-formed sequence (a
// stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut
// short) takes the bytes of its longest well-formed beginning, at least one, so that decoding goes
// on where a new sequence may start.
Utf8Sequence DecodeUtf8(std::string_view text);

// Whether all of `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// UTF-8 to UTF-16; each ill-formed sequence becomes U+FFFD so that no text is ever dropped
// silently.
std::u16string Utf8ToUtf16(std::string_view text);

// Number of Unicode code points of UTF-8 text; a malformed byte counts as one.
std::size_t CountCodePoints(std::string_view utf8);

}  // namespace toolkit
