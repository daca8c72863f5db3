#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "toolkit/platform/process_environment.h"

namespace toolkit {

// The file the debug log goes to: the last "--debug-log=FILE" option, else the variable named
// after the executable with "_debuglog" appended; none when neither names a file.
std::optional<std::string> DebugLogPath(const ProcessEnvironment& environment);

// Appends `text` to the log file, creating it when its directory exists. A log that cannot be
// written is no reason to disturb the program, so failures are ignored.
void AppendToDebugLog(const std::string& path, std::string_view text);

}  // namespace toolkit
