#include "toolkit/platform/freed_memory.h"

namespace toolkit {

// The Windows heap takes large blocks straight from the system and decommits them as they are
// freed, and decommits large free ranges of its own: there is nothing left to give back.
void ReturnFreedMemory() noexcept {}

}  // namespace toolkit
