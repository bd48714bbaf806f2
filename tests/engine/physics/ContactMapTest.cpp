// ContactMap: the open-addressing map keeps every key through growth and removals.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "engine/physics/ContactMap.h"

namespace {

TEST(ContactMap, MatchesAReferenceMapUnderRandomInsertsAndRemovals) {
  engine::ContactMap map;
  std::map<uintptr_t, int> ref;
  std::mt19937 rng(7);
  // Keys aligned like heap blocks, from a small range so probe runs collide and wrap.
  auto key = [&] { return reinterpret_cast<const void*>(uintptr_t(16 + 16 * (rng() % 600))); };
  for (int i = 0; i < 20000; ++i) {
    const void* k = key();
    if (rng() % 3 == 0) {
      auto it = ref.find(reinterpret_cast<uintptr_t>(k));
      int expected = it == ref.end() ? -1 : it->second;
      ASSERT_EQ(map.Remove(k), expected);
      if (it != ref.end()) ref.erase(it);
    } else {
      map.Insert(k, i);
      ref[reinterpret_cast<uintptr_t>(k)] = i;
    }
    ASSERT_EQ(map.size(), ref.size());
  }
  for (auto [k, v] : ref) EXPECT_EQ(map.Find(reinterpret_cast<const void*>(k)), v);
  EXPECT_EQ(map.Find(reinterpret_cast<const void*>(uintptr_t(8))), -1);
}

}  // namespace
