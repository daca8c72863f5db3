#pragma once

namespace toolkit {

// Gives the memory the process has freed back to the system where the allocator keeps it: after
// a large, short-lived working set (decoding a picture), so that the process settles where it was
// before. Costs a walk over the allocator's free memory; call it after such work, not often.
void ReturnFreedMemory() noexcept;

}  // namespace toolkit
