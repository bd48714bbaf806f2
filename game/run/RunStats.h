// RunStats: figures of the runs played since the program started, for --stats and
// benchmarks. Kept outside the scene so they survive restarts.
#pragma once

#include <string>

struct RunStats {
  static inline int runs = 0;          // runs started
  static inline int deaths = 0;        // deaths, free revives included
  static inline int lastScore = 0;     // score of the current or last run
  static inline int lastCoins = 0;     // coins collected in the current or last run
  static inline float distance = 0;    // the ball's x at the last update
  static inline int bestCombo = 0;     // highest combo reached
  static inline int lastDeathReason = -1;  // DeathReason of the last death (-1: none yet)
  static inline int perks = 0;         // skin perks that fired (a trigger met, its action started)
  static inline std::string skin;      // uniqueId of the product last put on the ball
  static void Reset() {
    runs = deaths = lastScore = lastCoins = bestCombo = perks = 0;
    distance = 0;
    lastDeathReason = -1;
    skin.clear();
  }
};
