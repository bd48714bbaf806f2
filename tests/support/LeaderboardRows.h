// Test helper for tests that show leaderboards: one entry of a board as the game services
// hand it over.
#pragma once

#include <cstdint>

#include "engine/platform/GameServices.h"

namespace testutil {

/// The entry of player `id`, shown as `name`, with `value` at `rank`.
inline engine::LeaderboardEntry Entry(const char* id, const char* name, int64_t value, int rank) {
  engine::LeaderboardEntry e;
  e.playerId = id;
  e.playerName = name;
  e.value = value;
  e.rank = rank;
  return e;
}

}  // namespace testutil
