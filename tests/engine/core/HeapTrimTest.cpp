// HeapTrim: the pacer's trims come at most every few seconds and only with time to spare,
// and a trim really gives freed pages back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/HeapTrim.h"

using namespace engine;

namespace {

TEST(HeapTrimTest, TrimsAtMostEveryFewSecondsAndOnlyWithTimeToSpare) {
  const double every = HeapTrim::kEverySeconds, spare = HeapTrim::kSpareSeconds;
  struct Ask {
    double now, spare;
    bool trims;
  };
  const Ask asks[] = {
      {10.0, spare, true},                  // the first ask trims
      {10.0 + every * 0.5, spare, false},   // too soon
      {10.0 + every, spare * 0.5, false},   // due, but the frame has no time for it
      {10.0 + every, spare, true},          // due with time to spare
      {10.0 + every * 1.5, spare * 4, false}};
  HeapTrim trim;
  for (const Ask& a : asks) {
    SCOPED_TRACE(::testing::Message() << "at " << a.now << " s with " << a.spare << " s spare");
    const bool trimmed = trim.TrimIfDue(a.now, a.spare);
#if defined(__GLIBC__)
    EXPECT_EQ(trimmed, a.trims);
#else
    EXPECT_FALSE(trimmed);
#endif
  }
}

#if defined(__GLIBC__)
// Resident kilobytes of the process ("VmRSS" in /proc/self/status).
long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(f);
  return kb;
}

// Blocks freed between blocks still in use leave holes the allocator keeps, resident,
// however long they stay unused: only a trim gives their pages back.
TEST(HeapTrimTest, HolesLeftInsideTheHeapAreGivenBack) {
  constexpr int kHoles = 512;
  constexpr size_t kHole = 32 * 1024;  // below the size the allocator maps on its own
  auto holes = std::make_unique<char*[]>(kHoles);
  auto kept = std::make_unique<char*[]>(kHoles);
  for (int i = 0; i < kHoles; ++i) {
    holes[i] = static_cast<char*>(std::malloc(kHole));
    std::memset(holes[i], 1, kHole);
    kept[i] = static_cast<char*>(std::malloc(64));
    kept[i][0] = 1;
  }
  // Reading the blocks back keeps the compiler from dropping them as unused.
  long sum = 0;
  for (int i = 0; i < kHoles; ++i)
    sum += static_cast<volatile char*>(holes[i])[kHole - 1] + static_cast<volatile char*>(kept[i])[0];
  ASSERT_EQ(sum, 2 * kHoles);
  for (int i = 0; i < kHoles; ++i) std::free(holes[i]);
  const long before = ResidentKb();
  ASSERT_GT(before, 0);
  ASSERT_TRUE(HeapTrim::TrimNow());
  const long after = ResidentKb();
  for (int i = 0; i < kHoles; ++i) std::free(kept[i]);
  EXPECT_LT(after, before - 8 * 1024) << "16 MB of holes, less than 8 MB given back";
}
#endif

}  // namespace
