// MobBehaviour: a creature patrolling a few platforms, walking to one end, turning, and
// walking back. The ball kills it or dies from it (the ball's rules); it goes back to its
// pool once it falls behind the level's recycling point.
#pragma once

#include "engine/core/Component.h"

class MobSpawnSettings;

class MobBehaviour : public engine::Component {
 public:
  /// Walking speed in units per second.
  float movingSpeed = 0.5f;
  bool active = false;
  float minPositionX = 0, maxPositionX = 0;
  /// +1 walking right, -1 walking left.
  float speedSign = 1;
  /// The level's recycling point (taken when the mob starts).
  engine::Transform* disablerTransform = nullptr;

  /// Starts a patrol over the mob platforms from x = leftPosition, as many as the settings
  /// say; without settings the mob stands guard on its column.
  void Init(const MobSpawnSettings* mobSpawnSettings, float leftPosition);
  /// Starts a patrol over `groundPlatformsAmount` columns from x = leftPosition, at a
  /// random place on them and in a random direction.
  void InitPatrol(int groundPlatformsAmount, float leftPosition);

  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Face();
  float baseScaleX_ = 0;
};
