// LevelsHolder: a tier of levels: its level presets and the highest level number played
// from it before the next tier takes over.
#pragma once

#include <vector>

class LevelPreset;

struct LevelsHolder {
  int maxLevel = 1;
  /// Shared presets (owned by the settings); reordered by shuffling when the tier starts.
  std::vector<LevelPreset*> levelPresets;
};
