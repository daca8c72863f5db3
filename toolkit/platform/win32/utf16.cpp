#include "toolkit/platform/win32/utf16.h"

#include <climits>
#include <stdexcept>

#include "toolkit/text/text.h"

namespace toolkit::win32 {

namespace {

// Windows counts text lengths in ints. UTF-16 never needs more units than UTF-8 has bytes, nor
// UTF-8 more than three bytes per UTF-16 unit, so this bound keeps both directions within int.
void CheckLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX / 3)) throw std::length_error("Text too long");
}

}  // namespace

std::wstring Utf8ToUtf16(std::string_view text) {
  CheckLength(text.size());
  const std::u16string units = toolkit::Utf8ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string Utf16ToUtf8(std::wstring_view text) {
  CheckLength(text.size());
  return toolkit::Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace toolkit::win32
