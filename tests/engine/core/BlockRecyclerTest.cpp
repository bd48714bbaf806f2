// BlockRecycler: freed blocks come back for requests of their size class, classes don't
// mix, large blocks come back by rounded size, and what it hands out is usable memory.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockRecycler.h"
#include "engine/core/RecycledCallable.h"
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
}

TEST(BlockRecyclerTest, LargeBlocksAreReusedByRoundedSizeOnly) {
  const size_t large = BlockRecycler::kMaxBlock + 1;
  void* a = BlockRecycler::Allocate(large);
  void* b = BlockRecycler::Allocate(3 * large);
  std::memset(a, 0xcd, large);
  std::memset(b, 0xcd, 3 * large);
  BlockRecycler::Free(a, large);
  BlockRecycler::Free(b, 3 * large);
  void* c = BlockRecycler::Allocate(large + 100);  // same 4 KiB step as `a`
  EXPECT_EQ(c, a);
  std::memset(c, 0, large + 100);
  void* d = BlockRecycler::Allocate(8 * large);  // no freed block that big: a new one
  EXPECT_NE(d, b);
  std::memset(d, 0, 8 * large);
  EXPECT_EQ(BlockRecycler::Allocate(3 * large), b);
  for (auto [p, n] : {std::pair{c, large + 100}, std::pair{d, 8 * large}, std::pair{b, 3 * large}})
    BlockRecycler::Free(p, n);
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

// A callable too big or not trivially copyable for std::function's inline room is copied
// into a recycled block when wrapped (here the one just freed for its size), and its
// captures are copied, called and released as usual.
TEST(BlockRecyclerTest, AWrappedCallableInAFunctionLivesInARecycledBlock) {
  auto counter = std::make_shared<int>(0);
  auto wrapped = engine::Recycled([counter, pad = std::array<char, 24>{}] { *counter += 1 + pad[0]; });
  using Wrapped = decltype(wrapped);
  void* ready = BlockRecycler::Allocate(sizeof(Wrapped));
  BlockRecycler::Free(ready, sizeof(Wrapped));
  {
    std::function<void()> f = std::move(wrapped);
    EXPECT_EQ(static_cast<void*>(f.target<Wrapped>()), ready);
    std::function<void()> copy = f;
    f();
    copy();
    EXPECT_EQ(*counter, 2);
  }
  EXPECT_EQ(counter.use_count(), 1);  // both copies let their captures go
}
