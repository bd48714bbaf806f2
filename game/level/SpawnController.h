// SpawnController: builds the endless level in front of the ball, one one-unit column at a
// time, whenever the right edge of the area to fill reaches the next column. It keeps a
// buffer of queue elements (refilled from the spawn settings when 15 or fewer remain) and
// turns the first one into pooled objects: the platform, one shared collision box per flat
// run, the item riding on the column, a column of background platforms behind it, and the
// combo platforms at random spacing. It also lays the revive strip and the fixed finish
// strip of the challenge mode. Nothing is created during play once the pools are warm.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/level/PlatformType.h"
#include "game/level/QueueElement.h"

class Platform;
class Portal;
class Pool;
class SpawnSettingsHandler;

class SpawnController : public engine::Component {
 public:
  static inline SpawnController* instance = nullptr;

  // --- scene references ----------------------------------------------------------------
  SpawnSettingsHandler* spawnSetings = nullptr;
  engine::Transform* rightSpawnOriginTransform = nullptr;
  engine::Transform* bottomSpawnOriginTransform = nullptr;
  engine::Transform* disablerTransform = nullptr;
  SpawnSettingsHandler* currentSpawnSettings = nullptr;

  // --- buffer and pools ----------------------------------------------------------------
  // Recycled: every scene build fills a new queue and it grows as the run goes.
  std::vector<QueueElement, engine::RecyclingAllocator<QueueElement>> spawnQueue;
  std::vector<QueueElement> relaxZoneSpawnQueue;
  /// By PlatformType value.
  std::array<Pool*, 8> platformsPools{};
  /// By PowerUpType value.
  std::array<Pool*, 3> powerUpsPools{};
  Pool* backgroundPlatformsPool = nullptr;
  Pool* platformMobsPool = nullptr;
  Pool* warningSignPool = nullptr;
  Pool* portalInPool = nullptr;
  Pool* portalOutPool = nullptr;
  Pool* powerUpDisablerPool = nullptr;
  Pool* canyonPassedTriggerPool = nullptr;
  Pool* flyingCliffPool = nullptr;
  Pool* levelBorderPool = nullptr;

  // --- run state -------------------------------------------------------------------------
  engine::GameObject* lastSpawnedColumn = nullptr;
  Platform* currentPlatformStart = nullptr;
  Portal* lastSpawnedPortalIn = nullptr;
  bool isActive = false;
  bool needToGenerateCollider = false;
  bool isChalangeMode = false;
  bool justSpawnedAir = false;
  bool spikedPlatfromIsSpawningNow = false;
  std::vector<float, engine::RecyclingAllocator<float>> currentLineHeights;  // recycled
  float prevPlatformHeight = 0;
  /// x of the next column.
  int nextLinePositionX = 0;
  int chalangeFinishSpawnPoint = 0;
  int distToNextComboPlatform = 0;

  /// What was placed at a column, as far as the generator knows it (for the autoplay bot
  /// and tools): the last `kPlacedColumns` columns are kept.
  struct PlacedColumn {
    int x = 0;
    int platformID = -1;  // the element's id (gaps are 5)
    float height = 0;
    bool isComboPlatform = false;
    engine::GameObject* object = nullptr;  // the platform (or the gap's shield pad)
    bool valid = false;
  };
  static constexpr int kPlacedColumns = 128;
  /// The column placed at x, or null when it was not placed or is too old.
  const PlacedColumn* PlacedColumnAt(int x) const;
  /// Changes (to a value no other controller has had) whenever the record changes, so
  /// readers can keep a copy of it.
  uint64_t placedRevision() const { return placedRevision_; }
  /// Changes (likewise) whenever the record is cleared for a new level; between two
  /// changes, columns are only ever added at nextLinePositionX.
  uint64_t placedEpoch() const { return placedEpoch_; }

  /// Starts the endless level for a run.
  void LaunchOnInfiniteMode();
  /// Starts a challenge level that turns into flat finish columns at finishPosition.
  void LaunchOnChalangeMode(SpawnSettingsHandler* spawnSettings, int finishPosition);
  void LaunchSpawnController(SpawnSettingsHandler* spawnSettings);
  /// Replaces the buffer with the revive strip; returns the x to put the ball back at.
  static float SpawnRevivePlatform();
  bool Active() const { return isActive; }
  void SetActive(bool value) { isActive = value; }

  /// Lays a free-standing run of `count` columns from x with its top at y (outside the
  /// pools, for tests and tools); returns the run's root, which holds the collision box.
  engine::GameObject* SpawnRun(float x, float y, int count, PlatformType type);

  // --- steps -----------------------------------------------------------------------------
  void StartGeneration();
  void GenerateStartPlatforms();
  void GenerateLine();
  void SpawnLine();
  void SpawnSpecialItem(const QueueElement& queueElement);
  void SpawnBGLine();
  void UpdateHeightArray(std::span<float> heightList);
  void InsertNextComboPlatformAtQueue();
  static bool IsAllowedToBeComboForPlatform(int platformID);
  void SetQueueElementAsCombo(int indexOfElement);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine GenerationCoroutine();
  float SpawnOriginX() const;
  /// Columns at the head of the buffer that share one box with the first.
  int FlatRunLength() const;
  void Record(const QueueElement& e, engine::GameObject* object);
  std::array<PlacedColumn, kPlacedColumns> placed_{};
  static uint64_t NextPlacedRevision();
  uint64_t placedRevision_ = NextPlacedRevision();
  uint64_t placedEpoch_ = placedRevision_;
  engine::RoutineHandle generation_;
};
