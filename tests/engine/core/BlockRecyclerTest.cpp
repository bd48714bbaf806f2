// BlockRecycler: freed blocks come back for requests of their size class, classes don't
// mix, large requests pass through, and what it hands out is usable memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/BlockRecycler.h"
#include "engine/core/RecyclingAllocator.h"

using engine::BlockRecycler;

TEST(BlockRecyclerTest, FreedBlocksAreReusedWithinTheirSizeClassOnly) {
  void* a = BlockRecycler::Allocate(40);
  std::memset(a, 0xab, 40);
  BlockRecycler::Free(a, 40);
  EXPECT_EQ(BlockRecycler::Allocate(64), a);  // 40 and 64 share the 33..64 class
  void* small = BlockRecycler::Allocate(16);
  EXPECT_NE(small, a);
  BlockRecycler::Free(a, 64);
  void* big = BlockRecycler::Allocate(65);  // the next class up: not the freed block
  EXPECT_NE(big, a);
  BlockRecycler::Free(big, 65);
  BlockRecycler::Free(small, 16);
  // Larger than the biggest class: straight from and back to the heap.
  void* huge = BlockRecycler::Allocate(BlockRecycler::kMaxBlock + 1);
  std::memset(huge, 0, BlockRecycler::kMaxBlock + 1);
  BlockRecycler::Free(huge, BlockRecycler::kMaxBlock + 1);
}

TEST(BlockRecyclerTest, AContainerRefilledAfterItWasDroppedGetsTheSameMemory) {
  const int* first = nullptr;
  {
    std::vector<int, engine::RecyclingAllocator<int>> v;
    v.reserve(128);
    for (int i = 0; i < 100; ++i) v.push_back(i);
    first = v.data();
  }
  std::vector<int, engine::RecyclingAllocator<int>> w;
  w.reserve(128);
  EXPECT_EQ(w.data(), first);
  for (int i = 0; i < 100; ++i) w.push_back(i * 2);
  EXPECT_EQ(w[99], 198);
}
