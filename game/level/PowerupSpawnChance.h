// PowerupSpawnChance: the share of one power-up kind when the kinds are weighted.
#pragma once

#include "game/run/RunTypes.h"

struct PowerupSpawnChance {
  PowerUpType type = PowerUpType::EnergyField;
  /// Percent; the list's chances are meant to total 100.
  int spawnChance = 0;
};
