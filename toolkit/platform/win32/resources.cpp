#include "toolkit/platform/resources.h"

#include <algorithm>

#include "toolkit/platform/win32/utf16.h"
#include "toolkit/platform/win32/windows_api.h"

namespace toolkit {

namespace {

// Windows upper-cases a name before looking it up and reads "#123" as the number 123. Such
// names never match exactly, as they do nowhere else, so they are not looked up at all.
bool LooksUpAsItself(std::string_view name) {
  if (name.empty() || name.front() == '#' || name.find('\0') != std::string_view::npos) {
    return false;
  }
  return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(std::string_view name) {
  if (!LooksUpAsItself(name)) return std::nullopt;
  HMODULE executable = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(executable, win32::Utf8ToUtf16(name).c_str(), RT_RCDATA);
  if (info == nullptr) return std::nullopt;
  // Resources of the executable stay mapped as long as the process runs: nothing to free.
  HGLOBAL loaded = LoadResource(executable, info);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return std::nullopt;
  const DWORD size = SizeofResource(executable, info);
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
}

}  // namespace toolkit
