// PlatformsSettingsContainer: a platform mix. Picks an entry by weight and builds the next
// group of columns from it: the gap before the group, then its platforms, laid out by one
// of four builders (standard, spiked, mob, moving).
//
// The builders read and write the generator state of SpawnSettingsHandler::instance (the
// maximum gap, the space owed to the next group, the power-up counter), so a handler must
// have been Init-ed. Each builder clears `queue` and fills it.
#pragma once

#include <vector>

#include "game/level/PlatformSpawnSettings.h"
#include "game/level/QueueElement.h"

class PlatformsSettingsContainer {
 public:
  /// The gap before a group, as a fraction of the maximum allowed offset.
  float minDistanceRatio = 0, maxDistanceRatio = 0;
  std::vector<PlatformSpawnSettings> platfromsSpawnSettings;

  /// The next group at height platformHeight, from an entry drawn by weight.
  void GetRandomPlatformSpawnQueue(float platformHeight, std::vector<QueueElement>& queue);
  /// An entry drawn by weight (entry 0, with an error logged, when the weights fall short);
  /// null only for an empty mix.
  const PlatformSpawnSettings* GetRandomPlatformSettings() const;
  /// A gap ratio in [min, max]; a max below min is raised to min first.
  float GetRandomDistanceRatio();

  void GetStandartPlatformSpawnQueue(const PlatformSpawnSettings& settings, float platformHeight,
                                     std::vector<QueueElement>& queue);
  void GetSpikedPlatformSpawnQueue(const PlatformSpawnSettings& settings, float platformHeight,
                                   std::vector<QueueElement>& queue);
  void GetMobPlatformSpawnQueue(const PlatformSpawnSettings& settings, float platformHeight,
                                std::vector<QueueElement>& queue);
  void GetMovingPlatformSpawnQueue(const PlatformSpawnSettings& settings, float platformHeight,
                                   std::vector<QueueElement>& queue);

 private:
  /// The gap width for this group: ratio times the maximum offset, optionally capped so
  /// that it plus the space already owed does not pass the maximum.
  int GapWidth(bool capWithOwedSpace);
};
