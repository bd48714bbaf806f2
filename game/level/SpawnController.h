// SpawnController: lays the platforms the ball bounces on. Until the endless generator is
// in place it lays a fixed strip of platform runs and gaps, and revive platforms ahead of
// the ball on request.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/level/PlatformType.h"

namespace engine { class Material; }

class SpawnController : public engine::Component {
 public:
  static inline SpawnController* instance = nullptr;

  /// Shared look of the platform columns.
  std::shared_ptr<engine::Material> platformMaterial;
  std::shared_ptr<engine::Material> jumpPlatformMaterial;
  /// Columns laid by the fixed strip.
  int stripColumns = 600;
  /// x of the next column to lay.
  float nextLinePositionX = 0;

  /// Starts laying the level (the fixed strip).
  void LaunchOnInfiniteMode();
  /// Lays a short run of platforms just ahead of the ball and returns its x.
  static float SpawnRevivePlatform();
  /// Lays one run of `count` columns from x with its top at y; returns the run's root.
  engine::GameObject* SpawnRun(float x, float y, int count, PlatformType type);

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  /// The fixed strip's runs: first column x, column count, top y, kind.
  struct RunSpec {
    float x;
    int count;
    float y;
    PlatformType type;
  };
  static std::vector<RunSpec> FixedStrip(int columns);
};
