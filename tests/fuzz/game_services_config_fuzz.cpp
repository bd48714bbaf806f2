// Fuzz target: the game services' resource ids asset. What the reports rely on: both
// boards present, every achievement in a band of its kind, bands rising, ids unique.
#include "game/shell/GameServicesConfig.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  GameServicesConfig c;
  if (!GameServicesConfig::FromJson(asset.doc, c, asset.reader)) {
    fuzz::CheckError(asset.reader);
    return 0;
  }
  if (!c.FindLeaderboard(GameServicesConfig::kHighestScores) || !c.FindLeaderboard(GameServicesConfig::kHighestCombos))
    __builtin_trap();
  int last[2] = {0, 0};
  for (size_t i = 0; i < c.achievements.size(); ++i) {
    const auto& a = c.achievements[i];
    int& previous = last[int(a.kind)];
    if (a.id.empty() || a.minimum <= previous) __builtin_trap();
    previous = a.minimum;
    const auto* band = a.kind == GameServicesConfig::AchievementKind::Score ? c.ScoreAchievement(a.minimum)
                                                                             : c.ComboAchievement(a.minimum);
    if (band != &a) __builtin_trap();
    for (size_t j = 0; j < i; ++j)
      if (c.achievements[j].id == a.id) __builtin_trap();
  }
  return 0;
}
