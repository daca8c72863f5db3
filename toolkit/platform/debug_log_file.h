#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Appends `text` to the debug log's file, creating it when its directory exists. A log that
// cannot be written is no reason to disturb the program, so failures are ignored.
void AppendToDebugLog(const std::string& path, std::string_view text);

}  // namespace toolkit
