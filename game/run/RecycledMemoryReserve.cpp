// RecycledMemoryReserve: the amounts are what long bot sessions (seeds 1 and 2, ten minutes
// each, restarts included) still took from the heap per block size after the first game
// scene was built, about doubled (the 32-byte class also holds the kerning pairs the
// changing score texts meet); under 160 KiB in all.
#include "game/run/RecycledMemoryReserve.h"

#include <cstddef>

#include "engine/core/BlockRecycler.h"
#include "game/framework/TweenCase.h"

namespace game {

namespace {

struct Reserve {
  std::size_t size;
  std::size_t count;
};

constexpr Reserve kReserves[] = {
    {32, 448},  {64, 48},   {96, 4},    {128, 8},   {160, 16},  {192, 24},  {224, 64},
    {256, 96},  {288, 16},  {352, 16},  {416, 16},  {1056, 2},  {1152, 2},  {2304, 4},
    {3040, 4},  {8192, 6},
};

// Tween cases keep their own lists (16-byte classes).
constexpr Reserve kTweenReserves[] = {{208, 8}, {224, 32}, {240, 4}, {288, 16}};

}  // namespace

void ReserveRecycledMemory() {
  thread_local bool done = false;
  if (done) return;
  done = true;
  for (const Reserve& r : kReserves) engine::BlockRecycler::Reserve(r.size, r.count);
  for (const Reserve& r : kTweenReserves) TweenCase::ReserveBlocks(r.size, r.count);
}

}  // namespace game
