#pragma once

#include <array>
#include <cstddef>

namespace toolkit {

// Freed memory blocks kept for reuse, up to a total size. A working set that is allocated and
// freed again and again, a decoder's from one picture to the next, then keeps its pages, where
// blocks given back to the system would each be faulted in afresh. Allocates nothing itself, so
// keeping a block never fails. Not thread-safe: its user serialises the calls.
class KeptBlocks {
 public:
  // Gives a block back to where it came from.
  using Release = void (*)(void* data) noexcept;

  KeptBlocks(std::size_t limit, Release release) noexcept : limit_(limit), release_(release) {}
  // Releases every block still kept.
  ~KeptBlocks();
  KeptBlocks(const KeptBlocks&) = delete;
  KeptBlocks& operator=(const KeptBlocks&) = delete;

  // Takes the smallest kept block of at least `size` bytes, if it is less than twice as large: a
  // block much larger is left for a request of its own size. Null when no block fits.
  void* Take(std::size_t size) noexcept;
  // Keeps a freed block of `size` bytes, releasing the blocks kept longest as far as the limit
  // needs. A block larger than the limit is released at once.
  void Keep(void* data, std::size_t size) noexcept;

  // The bytes kept.
  std::size_t Bytes() const noexcept { return bytes_; }

 private:
  struct Block {
    void* data;
    std::size_t size;
  };
  static constexpr std::size_t kSlots = 32;

  void Remove(std::size_t index) noexcept;

  std::size_t limit_;
  Release release_;
  // Kept blocks, the one kept longest first.
  std::array<Block, kSlots> blocks_{};
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace toolkit
