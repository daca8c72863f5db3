#include "toolkit/platform/freed_memory.h"

// Any header of the C library says which one it is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace toolkit {

// glibc keeps freed memory in its heap: what lies at the top beyond its trim threshold goes back
// by itself, but the threshold grows with the largest block freed, and free pages further down
// never do. malloc_trim gives back both, once the heap holds more than kKeptFreeBytes free.
// Other C libraries give large blocks back as they free them.
void ReturnFreedMemory() noexcept {
#if defined(__GLIBC__)
  if (mallinfo2().fordblks > kKeptFreeBytes) malloc_trim(0);
#endif
}

}  // namespace toolkit
