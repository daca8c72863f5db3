#include "toolkit/platform/freed_memory.h"

// Any header of the C library says which one it is.
#include <cstddef>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace toolkit {

#if defined(__GLIBC__)
namespace {
// Free memory the allocator may keep. The next picture of the same kind takes the same working
// set again: kept, its pages are reused as they are, where pages given back would each be
// faulted in afresh. It is small beside what decoding a large picture of several scans frees.
constexpr std::size_t kKeptFreeBytes = std::size_t{4} << 20;
}  // namespace
#endif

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
