#include "toolkit/platform/pixel_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace toolkit {

namespace {

// Below this (a megapixel), the heap: a small picture's page faults cost little.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
// A large page on x86-64, and on arm64 with 4 KiB pages. The kernel makes large pages only of
// whole, aligned 2 MiB ranges of a mapping.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

std::size_t MappedSize(std::size_t size) {
  return RoundUp(size, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

}  // namespace

PixelBuffer AllocatePixels(std::size_t size) {
  if (size < kLargeBlock) return PixelBuffer(new std::uint8_t[size], PixelFree{size});
  const std::size_t mapped = MappedSize(size);
  // One large page more than needed, so that the block can start on a large-page boundary; the
  // ends that are not needed go back at once.
  const std::size_t reserved = mapped + kLargePage;
  void* base = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) throw std::bad_alloc();
  const auto address = reinterpret_cast<std::uintptr_t>(base);
  const std::size_t head = RoundUp(address, kLargePage) - address;
  auto* start = static_cast<std::uint8_t*>(base) + head;
  if (head > 0) munmap(base, head);
  if (reserved - head > mapped) munmap(start + mapped, reserved - head - mapped);
#ifdef MADV_HUGEPAGE
  // Advice only: where transparent huge pages are off, this is an ordinary mapping.
  madvise(start, mapped, MADV_HUGEPAGE);
#endif
  return PixelBuffer(start, PixelFree{size});
}

void PixelFree::operator()(std::uint8_t* pixels) const noexcept {
  if (size < kLargeBlock) {
    delete[] pixels;
  } else {
    munmap(pixels, MappedSize(size));
  }
}

}  // namespace toolkit
