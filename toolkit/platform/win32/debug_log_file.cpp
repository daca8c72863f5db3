#include "toolkit/platform/debug_log_file.h"

#include <cstdio>

#include "toolkit/platform/win32/utf16.h"

namespace toolkit {

void AppendToDebugLog(const std::string& path, std::string_view text) {
  std::FILE* file = _wfopen(win32::Utf8ToUtf16(path).c_str(), L"ab");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace toolkit
