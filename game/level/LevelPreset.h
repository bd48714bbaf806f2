// LevelPreset: one level of the endless mode: how many groups it lasts, its speed factor
// (which widens the allowed gaps), its platform mix, the special locations it may insert
// and the colours it prefers. Also holds the three hand-made location templates.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/level/Location.h"
#include "game/level/PlatformsSettingsContainer.h"
#include "game/level/QueueElement.h"

struct ColorsPreset;

class LevelPreset {
 public:
  std::string name;
  /// How many queues (groups) the level lasts.
  int platformsAmount = 10;
  float speedCoef = 1.0f;
  PlatformsSettingsContainer platformsSpawnSettings;
  /// Chance (0..1) that each listed location appears in the level.
  float locationsSpawnChance = 0;
  /// Locations in order of appearance.
  std::vector<Location> locationsSpawnSettings;
  /// Colour preset of the level (none: the colour rotation picks one).
  const ColorsPreset* preferedPreset = nullptr;
  /// The level's first ordinary group comes from this mix when it is set: the level's new
  /// hazard met first in a safe form (one spike column between normal ones, say).
  bool hasFirstGroup = false;
  PlatformsSettingsContainer firstGroupSettings;

  /// The location templates, indexed 0 JumpCanyon, 1 EnergyFieldCanyon, 2 Portal. Heights
  /// are offsets; items are shared by every copy.
  static const std::array<std::vector<QueueElement>, 3>& locationsSpawnQueues();

  /// An ordinary group from the level's mix.
  void GetRandomSpawnQueue(float platformHeight, std::vector<QueueElement>& queue) {
    platformsSpawnSettings.GetRandomPlatformSpawnQueue(platformHeight, queue);
  }
  /// A copy of a location's template raised by locationHeight (JumpCanyon and
  /// EnergyFieldCanyon have their own templates; every other value takes Portal's).
  static void GetLocationQueue(Location location, float locationHeight, std::vector<QueueElement>& queue);
  /// The queue of this level's location number locationID.
  void GetLocationSpawnQueue(int locationID, float platformHeight, std::vector<QueueElement>& queue) const;
};
