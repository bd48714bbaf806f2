// PowerUp: the power-ups' tuning values (energy-field launch, shield, booster and magnet
// durations), shared by the ball's pick-up rules and the indicators.
#pragma once

#include "engine/core/Math.h"

struct PowerUp {
  /// Number of PowerUpType values.
  static constexpr int powerUpsCount = 3;
  /// Launch of the energy field: x is scaled by the ball's inertia and speed factor.
  static inline const engine::Vector2 energyFieldForce{9.0f, 8.0f};
  static constexpr float shieldDuration = 3.0f;
  static constexpr float boosterDuration = 2.0f;
  static constexpr float coinsMagnetDuration = 4.0f;
};
