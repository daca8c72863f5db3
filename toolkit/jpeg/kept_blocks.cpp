/*
 * Blocks stand in the array in the order they were kept, and Remove closes a gap by shifting, so
 * slot 0 is the one kept longest, where releasing starts.
 */
#include "toolkit/jpeg/kept_blocks.h"

namespace toolkit {

KeptBlocks::~KeptBlocks() {
  while (count_ > 0) {
    release_(blocks_[0].data);
    Remove(0);
  }
}

void* KeptBlocks::Take(std::size_t size) noexcept {
  std::size_t best = count_;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::size_t kept = blocks_[i].size;
    // Halving the kept size cannot overflow as doubling `size` could: for a request of 300, a
    // block of 599 fits (299 < 300) and one of 600 does not.
    if (kept >= size && kept / 2 < size && (best == count_ || kept < blocks_[best].size)) {
      best = i;
    }
  }
  if (best == count_) return nullptr;
  void* data = blocks_[best].data;
  Remove(best);
  return data;
}

void KeptBlocks::Keep(void* data, std::size_t size) noexcept {
  if (size > limit_) {
    release_(data);
    return;
  }
  while (count_ == kSlots || bytes_ + size > limit_) {
    release_(blocks_[0].data);
    Remove(0);
  }
  blocks_[count_++] = {data, size};
  bytes_ += size;
}

void KeptBlocks::Remove(std::size_t index) noexcept {
  bytes_ -= blocks_[index].size;
  for (std::size_t i = index + 1; i < count_; ++i) blocks_[i - 1] = blocks_[i];
  --count_;
}

}  // namespace toolkit
