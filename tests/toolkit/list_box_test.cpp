#include "toolkit/list_box.h"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

TEST(SteppedIndex, StepsStopsAtTheEndsAndLeavesEnterAndSpaceAlone) {
  struct Case {
    int index;
    int count;
    ListKey key;
    int expected;
  };
  const Case cases[] = {
      // From no selection every stepping key selects a line; Enter and Space select none.
      {-1, 3, ListKey::kDown, 0},
      {-1, 3, ListKey::kUp, 0},
      {-1, 3, ListKey::kHome, 0},
      {-1, 3, ListKey::kEnd, 2},
      {-1, 3, ListKey::kEnter, -1},
      {-1, 3, ListKey::kSpace, -1},
      // One line at a time, stopping at the ends.
      {0, 3, ListKey::kDown, 1},
      {2, 3, ListKey::kDown, 2},
      {2, 3, ListKey::kUp, 1},
      {0, 3, ListKey::kUp, 0},
      {1, 3, ListKey::kHome, 0},
      {1, 3, ListKey::kEnd, 2},
      {1, 3, ListKey::kEnter, 1},
      {1, 3, ListKey::kSpace, 1},
      // An empty list has nothing to select.
      {-1, 0, ListKey::kDown, -1},
      {-1, 0, ListKey::kEnd, -1},
      {0, 1, ListKey::kDown, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SteppedIndex(c.index, c.count, c.key), c.expected)
        << "from " << c.index << " of " << c.count << ", key " << static_cast<int>(c.key);
  }
}

}  // namespace
}  // namespace toolkit
