/*
 * Fills a ProcessEnvironment from the /proc/self/exe link, the argument vector and the C
 * environment. argv[0] supplies the name only when the link cannot be read.
 */
#include "toolkit/platform/process_environment.h"

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>

namespace toolkit {

ProcessEnvironment ProcessEnvironment::Current(int argc, char** argv) {
  ProcessEnvironment environment;
  // The title and the log variable follow the executable itself, however it was started.
  char path[4096];
  // readlink writes no terminating NUL, so the returned length bounds the view below.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length > 0) {
    environment.executable_name =
        FileNameWithoutExtension(std::string_view(path, static_cast<std::size_t>(length)));
  } else if (argc > 0 && argv[0] != nullptr) {
    environment.executable_name = FileNameWithoutExtension(argv[0]);
  }
  for (int i = 1; i < argc; ++i) environment.arguments.emplace_back(argv[i]);
  environment.variable = [](const std::string& name) -> std::optional<std::string> {
    // Null means unset; a variable set to nothing gives an empty string.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
  return environment;
}

}  // namespace toolkit
