#include "toolkit/debug_log.h"

#include <cstdio>

#ifdef _WIN32
#include "toolkit/platform/win32/utf16.h"
#endif

namespace toolkit {

std::optional<std::string> DebugLogPath(const ProcessEnvironment& environment) {
  static constexpr std::string_view kOption = "--debug-log=";
  std::optional<std::string> path;
  for (const std::string& argument : environment.arguments) {
    if (argument.starts_with(kOption)) path = argument.substr(kOption.size());
  }
  if (!path && environment.variable) {
    path = environment.variable(environment.executable_name + "_debuglog");
  }
  if (path && path->empty()) path.reset();
  return path;
}

void AppendToDebugLog(const std::string& path, std::string_view text) {
#ifdef _WIN32
  std::FILE* file = _wfopen(win32::Utf8ToUtf16(path).c_str(), L"ab");
#else
  // Close-on-exec: the log is ours alone.
  std::FILE* file = std::fopen(path.c_str(), "ae");
#endif
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace toolkit
