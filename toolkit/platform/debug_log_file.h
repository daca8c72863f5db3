#pragma once

#include <string>
#include <string_view>

namespace toolkit {

// Appends `text` to the debug log's file, creating it when its directory exists. The log may be
// a pipe someone watches or a device: the call never waits for a reader, so with none, or with a
// reader that has stopped reading, the text (or what does not fit) is lost. A log that cannot be
// written is no reason to disturb the program, so failures are ignored.
void AppendToDebugLog(const std::string& path, std::string_view text);

}  // namespace toolkit
