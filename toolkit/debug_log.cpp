#include "toolkit/debug_log.h"

namespace toolkit {

std::optional<std::string> DebugLogPath(const ProcessEnvironment& environment) {
  static constexpr std::string_view kOption = "--debug-log=";
  std::optional<std::string> path;
  for (const std::string& argument : environment.arguments) {
    // An empty "--debug-log=" names no file, so it leaves the choice to the others.
    if (argument.starts_with(kOption) && argument.size() > kOption.size()) {
      path = argument.substr(kOption.size());
    }
  }
  if (!path && environment.variable) {
    path = environment.variable(environment.executable_name + "_debuglog");
  }
  if (path && path->empty()) path.reset();
  return path;
}

}  // namespace toolkit
