#include "toolkit/platform/win32/utf16.h"

#include <climits>

#include "toolkit/exception.h"
#include "toolkit/platform/win32/windows_api.h"

namespace toolkit::win32 {

namespace {

int CheckedLength(std::size_t size) {
  // UTF-16 never needs more units than UTF-8 has bytes, nor UTF-8 more than three bytes per
  // UTF-16 unit, so this bound keeps both directions within int.
  if (size > static_cast<std::size_t>(INT_MAX / 3)) throw Exception("Text too long");
  return static_cast<int>(size);
}

}  // namespace

std::wstring Utf8ToUtf16(std::string_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) throw Exception("Text cannot be converted to UTF-16");
  std::wstring result(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), needed);
  return result;
}

std::string Utf16ToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw Exception("Text cannot be converted to UTF-8");
  std::string result(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), needed, nullptr, nullptr);
  return result;
}

}  // namespace toolkit::win32
