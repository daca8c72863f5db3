#pragma once

#include <cstddef>

// Faults put into this process's allocations and reads, for the program that links faults.cpp:
// it replaces malloc and its kin, operator new and delete, and read, and passes each call on to
// the C library's own (or, in a build with the address sanitizer, to the sanitizer's).
namespace testing_support {

// From now on allocations are counted, and the `fail_at`-th of them (from 1; 0 for none) fails
// as when memory runs out. Each allocation made while counting is remembered until it is freed.
void CountAllocations(long fail_at);
// Stops counting; returns how many allocations were made since CountAllocations.
long StopCountingAllocations();
// Whether the allocation to fail was reached.
bool AllocationFailed();
// How many allocations made while counting are not freed yet.
long AllocationsKept();

enum class ReadFault {
  kNone,
  // Each read gives one byte.
  kOneByte,
  // Every other read is interrupted by a signal before it reads anything (EINTR).
  kInterrupted,
  // Reads fail (EIO) once `after` bytes have been read.
  kFails,
};
// What reads do from now on; `after` is the byte count for kFails.
void SetReadFault(ReadFault fault, std::size_t after = 0);

}  // namespace testing_support
