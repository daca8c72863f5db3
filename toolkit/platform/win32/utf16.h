#pragma once

#include <string>
#include <string_view>

namespace toolkit::win32 {

// Text is UTF-8 inside the toolkit and UTF-16 at every call into Windows. Malformed input is not
// dropped: each bad sequence becomes U+FFFD. A text too long for the system's int-sized lengths
// throws std::length_error.
std::wstring Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);

}  // namespace toolkit::win32
