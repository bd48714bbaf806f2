// MovingPlatformBehaviour: a platform of a moving group. The group's platforms are
// collected as they are placed and start together once the last one is in; each travels
// movingSpaceLength units right of where it was placed and back, at movingSpeed. The
// first platform of the group lays the guideline (two end caps and a rail) and takes it
// away again when it is recycled.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MovingPlatformSpawnSettings;
class Pool;

class MovingPlatformBehaviour : public engine::Component {
 public:
  /// The group being placed.
  static inline std::vector<MovingPlatformBehaviour*> currentlySpawningMovingPlatform;

  float movingSpeed = 0.5f;
  bool active = false;
  bool isFirstPlarform = false;
  float minPositionX = 0, maxPositionX = 0;
  float speedSign = 1;
  /// Left end cap, rail, right end cap (handles: a scene being torn down may destroy
  /// them before this platform is disabled).
  std::array<engine::Handle<engine::GameObject>, 3> guideLines{};

  /// Called for each platform of a group as it is placed, in column order.
  void Init(MovingPlatformSpawnSettings* settings);
  /// Starts the platform moving.
  void ActivatePlatform() { active = true; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  /// "LeftGuideline", "CentralGuideline", "RightGuideline", looked up at the first Init
  /// (pools are still being filled when the copies are made).
  std::array<Pool*, 3> guidelinePools_{};
  bool guidelinePoolsLookedUp_ = false;
};
