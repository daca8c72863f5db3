#pragma once

// What the program's Windows executable must carry: its layout description as RCDATA "TFORM1",
// the icon group "MAINICON" of six 32-bit images, the manifest, and no version information.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/rescheck/pe_resources.h"

namespace rescheck {

// Every fault of `resources`, one sentence each; none when they are as required. `form` is the
// binary layout stream that TFORM1 must hold.
std::vector<std::string> CheckResources(const std::vector<Resource>& resources,
                                        std::span<const std::uint8_t> form);

}  // namespace rescheck
