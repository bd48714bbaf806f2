// CoinBehaviour: a coin in the level. It sparkles (always near the level, now and then
// high above it), flies toward the ball under the magnet, is collected when the ball
// touches it, and leaves a pick-up effect whenever it disappears.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class Pool;

class CoinBehaviour : public engine::Component {
 public:
  /// Speed (units per second) up to which the coin accelerates at `axceleration`; it then
  /// accelerates at half that up to twice this speed.
  static constexpr float magnet_speed = 8.0f;
  static constexpr float axceleration = 15.0f;
  /// Coins above this height sparkle only sometimes and leave the softer effect.
  static constexpr float relaxHeight = 5.0f;

  /// The idle sparkle (set on the template).
  engine::GameObject* particleRef = nullptr;
  /// "CoinPickUpParticle" and "CoinPickUpRelaxParticle", looked up on first use.
  Pool* pickUpParticlePool = nullptr;
  Pool* pickUpParticleRelaxPool = nullptr;
  engine::Transform* transformRef = nullptr;
  float currentSpeed = 0;
  bool isInited = false;
  /// Coins a collected coin is worth.
  int value = 1;

  /// One frame of flight toward `position` (called every frame by the magnet).
  void MoveToPosition(engine::Vector3 position);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};
