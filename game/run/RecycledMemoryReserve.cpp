// RecycledMemoryReserve: the amounts are what long bot sessions (seeds 1 and 2, ten minutes
// each, restarts included) still took from the heap per block size after the first game
// scene was built, about doubled. Some classes hold one thing in particular: the 32-byte
// class the kerning pairs the changing score texts meet; the 160-byte class the coin
// cloud's extra coins; the 512- and 1024-byte classes the component lists of a big page
// taken down with its scene, while the going scene's blocks are still in use; the 768- to
// 1984-byte classes the particle systems and particle lists of the hit and break bursts,
// whose pools grow in play when a run lands several combos or smashes within a second (at
// most two extra of each in any of seeds 1 to 40). Under 200 KiB in all, and 36 KiB of
// tween cases.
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
    {32, 448},  {64, 48},   {96, 4},    {128, 8},   {160, 32},  {192, 24},  {224, 64},
    {256, 96},  {288, 16},  {352, 16},  {416, 16},  {512, 4},   {768, 8},   {1024, 4},
    {1056, 2},  {1088, 4},  {1152, 2},  {1376, 4},  {1984, 4},  {2304, 4},  {3040, 4},
    {8192, 6},
};

// Tween cases keep their own lists (16-byte classes). The 240-byte class holds the moves,
// fades and scalings of the coin cloud flown at a game over: five steps for each of its
// fifteen coins, about forty-five of them running at the peak.
constexpr Reserve kTweenReserves[] = {{208, 8}, {224, 32}, {240, 96}, {288, 16}};

}  // namespace

void ReserveRecycledMemory() {
  thread_local bool done = false;
  if (done) return;
  done = true;
  for (const Reserve& r : kReserves) engine::BlockRecycler::Reserve(r.size, r.count);
  for (const Reserve& r : kTweenReserves) TweenCase::ReserveBlocks(r.size, r.count);
}

}  // namespace game
