#include "toolkit/jpeg/kept_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#if defined(_WIN32)
#include "testkit/jpeg_writer.h"
#include "testkit/temp_dir.h"
#include "toolkit/jpeg/kept_decoder_memory.h"
#include "toolkit/picture.h"
#include "toolkit/platform/freed_memory.h"
#endif

namespace toolkit {
namespace {

// Blocks stand for themselves by address: nothing is allocated, and what is released is recorded.
std::array<char, 64> storage;
std::vector<void*> released;
void* Block(int n) { return &storage[static_cast<std::size_t>(n)]; }
void Record(void* data) noexcept { released.push_back(data); }

class KeptBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override { released.clear(); }
};

TEST_F(KeptBlocksTest, TakesTheSmallestBlockThatFitsWithinTwiceTheSize) {
  KeptBlocks kept(1000, Record);
  kept.Keep(Block(0), 300);
  kept.Keep(Block(1), 100);
  kept.Keep(Block(2), 200);
  EXPECT_EQ(kept.Bytes(), 600u);
  struct Case {
    std::size_t size;
    void* expected;
  };
  // Each take removes what it found: the order matters.
  for (const Case& c : {Case{201, Block(0)}, Case{99, Block(1)}, Case{201, nullptr},
                        Case{100, nullptr}, Case{101, Block(2)}}) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(kept.Take(c.size), c.expected);
  }
  EXPECT_EQ(kept.Bytes(), 0u);
  EXPECT_TRUE(released.empty());
}

TEST_F(KeptBlocksTest, ReleasesTheBlocksKeptLongestToStayWithinItsLimit) {
  {
    KeptBlocks kept(1000, Record);
    kept.Keep(Block(0), 400);
    kept.Keep(Block(1), 400);
    kept.Keep(Block(2), 200);  // exactly at the limit
    EXPECT_TRUE(released.empty());
    kept.Keep(Block(3), 500);  // makes room by the two kept longest
    EXPECT_EQ(released, (std::vector<void*>{Block(0), Block(1)}));
    kept.Keep(Block(4), 1001);  // larger than the limit: never kept
    EXPECT_EQ(released.back(), Block(4));
    EXPECT_EQ(kept.Bytes(), 700u);
    released.clear();
  }
  // What was still kept goes with the keeper.
  EXPECT_EQ(released, (std::vector<void*>{Block(2), Block(3)}));
}

TEST_F(KeptBlocksTest, ReleasesTheBlockKeptLongestWhenEverySlotIsTaken) {
  KeptBlocks kept(1 << 20, Record);
  for (int i = 0; i < 40; ++i) kept.Keep(Block(i), 1);
  ASSERT_EQ(released.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(released[static_cast<std::size_t>(i)], Block(i));
  EXPECT_EQ(kept.Bytes(), 32u);
}

#if defined(_WIN32)
// The decoder's large blocks stay for the next picture, within the limit, and the next load takes
// them again rather than new ones.
TEST(KeptDecoderMemory, KeepsTheDecodersBlocksForTheNextPicture) {
  testing_support::ScopedWorkingDirectory dir;
  testing_support::JpegOptions options;
  options.width = 1200;
  options.height = 1200;
  options.progressive = true;
  testing_support::WriteFile("1.jpg", testing_support::EncodeJpeg(options));
  TPicture picture;
  picture.LoadFromFile("1.jpg");
  const std::size_t kept = KeptDecoderMemoryBytes();
  EXPECT_GT(kept, std::size_t{256} << 10);
  EXPECT_LE(kept, kKeptFreeBytes);
  picture.LoadFromFile("1.jpg");
  EXPECT_EQ(KeptDecoderMemoryBytes(), kept);
}
#endif

}  // namespace
}  // namespace toolkit
