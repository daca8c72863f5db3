#pragma once

#include <cstddef>

namespace toolkit {

// Free memory the process may keep after a picture load. The next picture of the same kind takes
// the same working set again: kept, its pages are reused as they are, where pages given back
// would each be faulted in afresh, at a cost that comes to a good part of decoding a picture of
// several scans. It covers the working set of a colour picture of several scans some 9000 pixels
// wide, which grows with the picture's width.
inline constexpr std::size_t kKeptFreeBytes = std::size_t{8} << 20;

// Gives the memory the process has freed back to the system where the allocator keeps more than
// kKeptFreeBytes of it: after a large, short-lived working set (decoding a picture), so that the
// process settles near where it was before. Costs a walk over the allocator's free memory; call
// it after such work, not often.
void ReturnFreedMemory() noexcept;

}  // namespace toolkit
