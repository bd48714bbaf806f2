// SpawnSettingsHandler: the endless mode's generation settings (level tiers, power-up
// rules, background settings) and the generator's run state. The spawn controller calls
// Init at the start of every run and then asks for one queue of columns at a time: the
// current level is advanced as its queues run out, locations are inserted on their
// scheduled queue, and a level border marks the first queue of every new level.
//
// The settings come from the JSON asset "spawn_settings" (see FromJson); the asset lives
// for the whole program and Init resets only the run state.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/level/LevelPreset.h"
#include "game/level/JsonLines.h"
#include "game/level/LevelsHolder.h"
#include "game/level/Location.h"
#include "game/level/PowerupSpawnChance.h"
#include "game/level/QueueElement.h"
#include "game/level/SpawnItemRing.h"
#include "game/level/Zone.h"

class ColorsPresets;

class SpawnSettingsHandler {
 public:
  // --- class-wide --------------------------------------------------------------------
  /// The handler last Init-ed.
  static inline SpawnSettingsHandler* instance = nullptr;
  static constexpr int maxAllowedPlatformsOffset = 7;
  static constexpr int minDistToNextComboPlatform = 4;
  static constexpr int maxDistToNextComboPlatform = 7;
  static inline Location lastSpawnedLocation = Location::None;
  /// Gap, gap, Normal x 7, gap, gap, Normal x 4.
  static const std::vector<QueueElement>& revivePlatformQueue();
  /// Normal x 21.
  static const std::vector<QueueElement>& chalangeFinishQueue();

  // --- settings ----------------------------------------------------------------------
  int spawnStartPointX = -8;
  float maxPlatformsHeightOffset = 0;
  float powerUpsSpawnChance = 0;
  int minPlatformsBeforeNextPowerUp = 0;
  bool powerupsSpawnChanceOverride = false;
  std::vector<PowerupSpawnChance> powerupsSpawnChances;
  int backgroundDepth = 3;
  int backgroundOffset = 2;
  float minBgHeight = -1.0f;
  float maxBgHeight = 2.0f;
  float landSmooth = 0;
  /// Tier 0 first.
  std::vector<LevelsHolder> levels;
  /// The presets the tiers refer to (owned here).
  std::vector<std::unique_ptr<LevelPreset>> presets;

  // --- run state ---------------------------------------------------------------------
  Zone currentZone = Zone::None;
  bool isMobPlatformAllowed = false;
  int additionalSpaceBeforePlatform = 0;
  int platformsSpawnedAfterLastPowerUp = 0;
  float previousPlatformAdditionalHeight = 0;
  LevelPreset* currentLevel = nullptr;
  bool onLevelChanged = false;
  std::vector<int> currentLevelLocationsAppearingIndexes;
  int currentLevelHolderIndex = 0;
  int currentLevelIndex = 0;
  int currentLevelPlatformsSpawned = 0;
  int currentLevelNumber = 1;
  int locationsSpawned = 0;

  SpawnSettingsHandler() = default;
  ~SpawnSettingsHandler() {
    if (instance == this) instance = nullptr;
  }
  SpawnSettingsHandler(const SpawnSettingsHandler&) = delete;
  SpawnSettingsHandler& operator=(const SpawnSettingsHandler&) = delete;

  /// The endless mode's settings from the "spawn_settings" asset (loaded at first use; a
  /// missing or malformed asset stops start-up with file, place and reason).
  static SpawnSettingsHandler& Endless();
  /// Reads settings from the asset's JSON. Colour presets are looked up by name in
  /// `colors` (null: names are not resolved). False with "place: reason" in error when
  /// malformed; errorPath, if given, receives the place as a path.
  static bool FromJson(const nlohmann::json& asset, SpawnSettingsHandler& out, std::string& error,
                       const ColorsPresets* colors, std::vector<JsonPathPart>* errorPath = nullptr);

  /// Resets the run state; the first preset of the shuffled first tier becomes current.
  void Init();
  /// The next group of columns. The reference stays valid until the next call.
  const std::vector<QueueElement>& GetNextSpawnQueue();
  /// Columns until the next combo platform: 4 up to the maximum offset (excluded).
  int GetNextComboSpacing();

  /// Widest gap allowed at the current level's speed: 7 at speed 1, 11 at speed 2.
  int MaxAllowedPlatformsOffset() const;
  int AdditionalSpaceBeforePlatform() const { return additionalSpaceBeforePlatform; }
  void SetAdditionalSpaceBeforePlatform(int value) { additionalSpaceBeforePlatform = value; }
  /// Whether the next candidate column gets a power-up (counts the candidate).
  bool SpawnPowerUp();
  /// The kind of the next power-up: uniform, or weighted by the override list.
  PowerUpType GetPowerupType();
  /// A height offset in [-max, max], never equal to the previous one.
  float GetRandomPlatformHeightOffset();
  const std::vector<QueueElement>& ReviveSpawnQueue() const { return revivePlatformQueue(); }
  const std::vector<QueueElement>& ChalangeFinishSpawnQueue() const { return chalangeFinishQueue(); }
  /// The current handler's zone (always None in the endless flow).
  static Zone CurrentZone() { return instance ? instance->currentZone : Zone::None; }
  bool IsMobPlatformAllowed() const { return isMobPlatformAllowed; }
  void SetIsMobPlatformAllowed(bool value) { isMobPlatformAllowed = value; }

  /// Schedules the current level's locations.
  void InitializeLevelLocationSpawnData();
  /// The current level, advanced to the next one when its queues are used up.
  LevelPreset* GetCurrentLevel();
  /// The first preset of tier 0 as the asset lists it (before any shuffling).
  const LevelPreset* FirstStoredLevelPreset() const { return firstStoredPreset_; }

  // Items for generated columns (reused round-robin, see SpawnItemRing).
  PowerUpSpawnSettings* NewPowerUp(PowerUpType type, engine::Vector3 offset) {
    return powerUps_.Next(type, offset);
  }
  MobSpawnSettings* NewMob(int groundPlatformsAmount) { return mobs_.Next(groundPlatformsAmount); }
  MovingPlatformSpawnSettings* NewMovingGroup(int platformsAmount, int movingSpaceLength) {
    return movingGroups_.Next(platformsAmount, movingSpaceLength);
  }

  /// Fisher-Yates from the last index down, with the engine's random.
  static void Shuffle(std::vector<LevelPreset*>& list);

 private:
  std::vector<QueueElement> queue_;
  const LevelPreset* firstStoredPreset_ = nullptr;
  SpawnItemRing<PowerUpSpawnSettings> powerUps_{32};
  SpawnItemRing<MobSpawnSettings> mobs_{32};
  SpawnItemRing<MovingPlatformSpawnSettings> movingGroups_{32};
  SpawnItemRing<LevelBorderSpawnSettings> borders_{8};
 private:
  /// Puts a tier's presets back in the designers' order before it is shuffled.
  void RestoreDesignOrder(LevelsHolder& tier);
  std::vector<std::pair<const LevelsHolder*, std::vector<LevelPreset*>>> designOrders_;
};
