// The memory a load frees goes back to the system: glibc keeps freed blocks below its mmap
// threshold in its heap, and pages there below the heap's top never go back by themselves.
// Built without the sanitizers only: under them their own allocator serves every block.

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

TEST(FreedMemory, GoesBackToTheSystemAfterALoad) {
  testing_support::ScopedWorkingDirectory dir;
  testing_support::WriteFile("1.jpg", testing_support::EncodeJpeg({}));
  constexpr std::size_t kBlock = 64 << 10;  // below the mmap threshold: from the heap
  constexpr int kBlocks = 512;              // 32 MiB
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load ? "after a load" : "without one");
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      void* block = std::malloc(kBlock);
      ASSERT_NE(block, nullptr);
      std::memset(block, 0x5A, kBlock);
      blocks.push_back(block);
    }
    // All freed but the last, which keeps the heap's top from being trimmed by itself.
    for (int i = 0; i + 1 < kBlocks; ++i) std::free(blocks[static_cast<std::size_t>(i)]);
    const long freed = ResidentBytes();
    if (load) {
      TPicture picture;
      picture.LoadFromFile("1.jpg");
    }
    const long given_back = freed - ResidentBytes();
    std::free(blocks.back());
    if (load) {
      EXPECT_GT(given_back, 24L << 20);
    } else {
      // What the test relies on: the allocator keeps what was freed until it is asked.
      EXPECT_LT(given_back, 4L << 20);
    }
  }
}

}  // namespace
}  // namespace toolkit
