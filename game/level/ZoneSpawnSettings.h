// ZoneSpawnSettings: a stretch of one kind of platforms (a zone) with its own mix. The
// endless flow schedules no zones; the record is kept for modes that do.
#pragma once

#include <vector>

#include "game/level/PlatformsSettingsContainer.h"
#include "game/level/Zone.h"

struct ZoneSpawnSettings {
  Zone type = Zone::None;
  int zoneSpawnPercentage = 0;
  int platformsAmount = 0;
  PlatformsSettingsContainer platformsSettings;

  /// A group from the zone's mix.
  void GetRandomSpawnQueue(float platformHeight, std::vector<QueueElement>& queue) {
    platformsSettings.GetRandomPlatformSpawnQueue(platformHeight, queue);
  }
};
