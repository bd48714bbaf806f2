/*
 * Turns a preset pointer into its library index, -1 for null.
 */
#include "game/level/LevelBorderBehaviour.h"

#include "game/level/ColorsPreset.h"

void LevelBorderBehaviour::SetPreferedColorsPreset(const ColorsPreset* preset) {
  preferedColorsPreset = preset ? ColorsPresets::Get().IndexOf(preset) : -1;
}
