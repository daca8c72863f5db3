// The memory a load frees goes back to the system beyond what is kept for the next load: glibc
// keeps freed blocks below its mmap threshold in its heap, and pages there below the heap's top
// never go back by themselves.
// Built without the sanitizers only: under them their own allocator serves every block.

#include "toolkit/platform/freed_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "toolkit/picture.h"

namespace toolkit {
namespace {

// The process's resident memory, in bytes.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

TEST(FreedMemory, GoesBackToTheSystemAfterALoadBeyondWhatIsKept) {
  testing_support::ScopedWorkingDirectory dir;
  testing_support::WriteFile("1.jpg", testing_support::EncodeJpeg({}));
  constexpr std::size_t kBlock = 64 << 10;  // below the mmap threshold: from the heap
  constexpr long kMiB = 1L << 20;
  constexpr long kKept = static_cast<long>(kKeptFreeBytes);
  struct Case {
    const char* what;
    long freed;
    bool load;
    long given_back_min;
    long given_back_max;
  };
  for (const Case& c : {
           // What the test relies on: the allocator keeps what was freed until it is asked.
           Case{"32 MiB, no load", 32 * kMiB, false, -kMiB, 4 * kMiB},
           Case{"32 MiB, a load", 32 * kMiB, true, 24 * kMiB, 40 * kMiB},
           // Up to kKeptFreeBytes stays for the next load.
           Case{"2 MiB under what is kept, a load", kKept - 2 * kMiB, true, -kMiB, kMiB},
       }) {
    SCOPED_TRACE(c.what);
    std::vector<void*> blocks;
    for (long bytes = 0; bytes < c.freed + static_cast<long>(kBlock);
         bytes += static_cast<long>(kBlock)) {
      void* block = std::malloc(kBlock);
      ASSERT_NE(block, nullptr);
      std::memset(block, 0x5A, kBlock);
      blocks.push_back(block);
    }
    // All freed but the last, which keeps the heap's top from being trimmed by itself.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) std::free(blocks[i]);
    const long freed = ResidentBytes();
    if (c.load) {
      TPicture picture;
      picture.LoadFromFile("1.jpg");
    }
    const long given_back = freed - ResidentBytes();
    std::free(blocks.back());
    EXPECT_GE(given_back, c.given_back_min);
    EXPECT_LE(given_back, c.given_back_max);
  }
}

}  // namespace
}  // namespace toolkit
