#include "tests/toolkit/faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// The allocator and read the calls are passed on to. The address sanitizer replaces the C
// library's and its own must serve every allocation, or it would be handed memory it never gave.
// This file is built without the sanitizers: it runs before they are set up.
#if defined(HOROSCOPE_ADDRESS_SANITIZER)
#define HOROSCOPE_REAL(name) __interceptor_##name
#else
#define HOROSCOPE_REAL(name) __libc_##name
#endif

extern "C" {
void* HOROSCOPE_REAL(malloc)(std::size_t size);
void* HOROSCOPE_REAL(calloc)(std::size_t count, std::size_t size);
void* HOROSCOPE_REAL(realloc)(void* pointer, std::size_t size);
void* HOROSCOPE_REAL(memalign)(std::size_t alignment, std::size_t size);
void HOROSCOPE_REAL(free)(void* pointer);
#if defined(HOROSCOPE_ADDRESS_SANITIZER)
ssize_t __interceptor_read(int fd, void* buffer, std::size_t size);
#define HOROSCOPE_REAL_READ __interceptor_read
#else
ssize_t __read(int fd, void* buffer, std::size_t size);
#define HOROSCOPE_REAL_READ __read
#endif
}

namespace testing_support {
namespace {

// No allocation may be made here: the state is plain, and the allocations remembered are kept in
// a fixed table (a load makes a few hundred at most).
constexpr long kRemembered = 1 << 14;
bool counting = false;
long counted = 0;
long fail_at = 0;
bool failed = false;
void* kept[kRemembered];
long kept_count = 0;
bool kept_overflowed = false;

ReadFault read_fault = ReadFault::kNone;
std::size_t read_fails_after = 0;
std::size_t bytes_read = 0;
bool interrupt_next = true;

// Whether the allocation about to be made fails.
bool Fails() {
  if (!counting) return false;
  ++counted;
  if (counted != fail_at) return false;
  failed = true;
  return true;
}

void Remember(void* pointer) {
  if (!counting || pointer == nullptr) return;
  if (kept_count == kRemembered) {
    kept_overflowed = true;
    return;
  }
  kept[kept_count++] = pointer;
}

void Forget(void* pointer) {
  if (pointer == nullptr) return;
  for (long i = kept_count - 1; i >= 0; --i) {
    if (kept[i] == pointer) {
      kept[i] = kept[--kept_count];
      return;
    }
  }
}

// An allocation by `allocate`, the real allocator's call, unless it is the one to fail; what it
// returns is remembered while counting.
template <class Call>
void* Counted(Call allocate) {
  if (Fails()) {
    errno = ENOMEM;
    return nullptr;
  }
  void* pointer = allocate();
  Remember(pointer);
  return pointer;
}

void* Allocate(std::size_t size) {
  return Counted([size] { return HOROSCOPE_REAL(malloc)(size); });
}

void* AllocateAligned(std::size_t alignment, std::size_t size) {
  return Counted([alignment, size] { return HOROSCOPE_REAL(memalign)(alignment, size); });
}

void Free(void* pointer) {
  Forget(pointer);
  HOROSCOPE_REAL(free)(pointer);
}

void* New(std::size_t size, std::size_t alignment) {
  while (true) {
    void* pointer = alignment > alignof(std::max_align_t) ? AllocateAligned(alignment, size)
                                                          : Allocate(size == 0 ? 1 : size);
    if (pointer != nullptr) return pointer;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* NewNoThrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return New(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void CountAllocations(long fail) {
  counted = 0;
  fail_at = fail;
  failed = false;
  kept_count = 0;
  kept_overflowed = false;
  counting = true;
}

long StopCountingAllocations() {
  counting = false;
  return counted;
}

bool AllocationFailed() { return failed; }

long AllocationsKept() {
  // Too many to remember: the count is no use, and says so by being impossible.
  return kept_overflowed ? -1 : kept_count;
}

void SetReadFault(ReadFault fault, std::size_t after) {
  read_fault = fault;
  read_fails_after = after;
  bytes_read = 0;
  interrupt_next = true;
}

}  // namespace testing_support

using testing_support::Allocate;
using testing_support::AllocateAligned;
using testing_support::Free;
using testing_support::New;
using testing_support::NewNoThrow;

extern "C" {

void* malloc(std::size_t size) { return Allocate(size); }

void* calloc(std::size_t count, std::size_t size) {
  return testing_support::Counted([count, size] { return HOROSCOPE_REAL(calloc)(count, size); });
}

void* realloc(void* pointer, std::size_t size) {
  if (pointer == nullptr) return Allocate(size);
  if (size == 0) {
    Free(pointer);
    return nullptr;
  }
  // The block is remembered at its new address; a move that fails leaves it as it was.
  return testing_support::Counted([pointer, size] {
    void* moved = HOROSCOPE_REAL(realloc)(pointer, size);
    if (moved != nullptr) testing_support::Forget(pointer);
    return moved;
  });
}

void free(void* pointer) { Free(pointer); }

void* memalign(std::size_t alignment, std::size_t size) { return AllocateAligned(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return AllocateAligned(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  void* pointer = AllocateAligned(alignment, size);
  if (pointer == nullptr) return ENOMEM;
  *result = pointer;
  return 0;
}

void* valloc(std::size_t size) {
  return AllocateAligned(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}

ssize_t read(int fd, void* buffer, std::size_t size) {
  using testing_support::ReadFault;
  switch (testing_support::read_fault) {
    case ReadFault::kNone:
      break;
    case ReadFault::kOneByte:
      size = size > 0 ? 1 : 0;
      break;
    case ReadFault::kInterrupted:
      testing_support::interrupt_next = !testing_support::interrupt_next;
      if (!testing_support::interrupt_next) {
        errno = EINTR;
        return -1;
      }
      break;
    case ReadFault::kFails:
      if (testing_support::bytes_read >= testing_support::read_fails_after) {
        errno = EIO;
        return -1;
      }
      size = std::min(size, testing_support::read_fails_after - testing_support::bytes_read);
      break;
  }
  const ssize_t count = HOROSCOPE_REAL_READ(fd, buffer, size);
  if (count > 0) testing_support::bytes_read += static_cast<std::size_t>(count);
  return count;
}

}  // extern "C"

void* operator new(std::size_t size) { return New(size, 0); }
void* operator new[](std::size_t size) { return New(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewNoThrow(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return NewNoThrow(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return New(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return New(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewNoThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return NewNoThrow(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* pointer) noexcept { Free(pointer); }
void operator delete[](void* pointer) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Free(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Free(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  Free(pointer);
}

// The leak checker takes what the dynamic loader allocates for the libraries it loads as in use,
// by the caller of the allocator, which here is the replacement: it is told so by name.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the leak checker looks up.
extern "C" const char* __lsan_default_suppressions() { return "leak:ld-linux-x86-64.so.2\n"; }
