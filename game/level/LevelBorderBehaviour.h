// LevelBorderBehaviour: the trigger at the start of a level; the ball passing it hands the
// level's preferred colour preset to the colour system.
#pragma once

#include "engine/core/Component.h"

struct ColorsPreset;

class LevelBorderBehaviour : public engine::Component {
 public:
  /// Place of the preferred preset in the colour presets (-1: none preferred).
  int preferedColorsPreset = -1;

  int PreferedColorsPreset() const { return preferedColorsPreset; }
  /// Sets the preset (none: -1).
  void SetPreferedColorsPreset(const ColorsPreset* preset);
};
