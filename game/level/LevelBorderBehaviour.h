// LevelBorderBehaviour: the trigger at the start of a level that switches the colours.
#pragma once

#include "engine/core/Component.h"

class LevelBorderBehaviour : public engine::Component {
 public:
  /// Index of the colour preset the next level prefers (-1: any).
  int preferedColorsPreset = -1;
};
