#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/platform/debug_log_file.h"
#include "toolkit/platform/process_environment.h"

namespace toolkit {

// The file the debug log goes to: the last "--debug-log=FILE" option, else the variable named
// after the executable with "_debuglog" appended; none when neither names a file.
std::optional<std::string> DebugLogPath(const ProcessEnvironment& environment);

}  // namespace toolkit
