// PlatformSpawnSettings: one entry of a platform mix: the kind of its platforms, its share
// of the mix and how many platforms (and plain extra ones) a group of it has.
#pragma once

#include "engine/core/Random.h"
#include "game/level/PlatformType.h"

struct PlatformSpawnSettings {
  PlatformType basicPlatformType = PlatformType::Normal;
  /// Weight in percent; a mix's weights are meant to total 100.
  int platformSpawnPercentage = 0;
  int minPlatformsAmount = 1, maxPlatformsAmount = 1;
  int minExtraPlatformsAmount = 0, maxExtraPlatformsAmount = 0;

  /// Platforms of the basic kind: min to max, both included.
  int GetRandomBasicPlatformsAmount() const {
    return engine::Random::Range(minPlatformsAmount, maxPlatformsAmount + 1);
  }
  /// Plain Normal platforms around them: min to max, both included.
  int GetRandomExtraPlatformsAmount() const {
    return engine::Random::Range(minExtraPlatformsAmount, maxExtraPlatformsAmount + 1);
  }
};
