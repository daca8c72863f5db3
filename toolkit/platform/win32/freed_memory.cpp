#include "toolkit/platform/freed_memory.h"

namespace toolkit {

// The Windows heap takes large blocks straight from the system and gives them back as they are
// freed, and decommits large free ranges of its own: there is nothing left to give back. The
// picture decoder's large blocks are kept apart from the heap, up to kKeptFreeBytes, by the
// decoder's memory module (toolkit/jpeg/kept_decoder_memory.cpp).
void ReturnFreedMemory() noexcept {}

}  // namespace toolkit
