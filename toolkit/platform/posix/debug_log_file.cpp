#include "toolkit/platform/debug_log_file.h"

#include <cstdio>

namespace toolkit {

void AppendToDebugLog(const std::string& path, std::string_view text) {
  // "e": close-on-exec.
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (file == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

}  // namespace toolkit
