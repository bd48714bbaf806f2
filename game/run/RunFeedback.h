// RunFeedback: the run's cosmetic reactions that tell the player what just happened.
// A slam (a tap that sends the ball down) whooshes; the landing after it squashes the
// ball's graphics for a moment (the skin holder only: the collider keeps its size); a
// death flashes the screen and shakes the camera, and a fall also sounds a falling
// whistle, so losing the ball below the screen never goes by unnoticed.
//
// One per game scene (static `instance`); the ball calls the static hooks, which do
// nothing when there is no instance (tests, tools).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/run/RunTypes.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine
class CameraShake;

class RunFeedback : public engine::Component {
 public:
  static inline RunFeedback* instance = nullptr;

  // --- looks (the scene may override them) ---------------------------------------------
  /// Seconds the squash takes from full squash back to the round ball.
  float squashDuration = 0.22f;
  /// Share of its height the ball loses at the start of the squash (it widens by
  /// squashWiden times that share).
  float squashDepth = 0.32f;
  float squashWiden = 0.7f;
  /// Radius of the graphics at scale 1, so the squashed ball keeps touching the ground.
  float graphicsRadius = 0.5f;
  /// Opacity at the start of the death flash and the seconds it takes to clear.
  float flashAlpha = 0.55f;
  float flashDuration = 0.3f;
  engine::Color flashColor = engine::Color(1.0f, 0.32f, 0.3f, 1);
  /// The shake of a death: the same one-off shake as smashing spikes.
  float shakeMagnitude = 2.5f, shakeRoughness = 3.5f, shakeFadeIn = 0.1f, shakeFadeOut = 0.3f;

  // --- references ----------------------------------------------------------------------
  /// Parent of the ball's skin graphics (squashed).
  engine::Transform* skinHolder = nullptr;
  /// Full-screen image over the run (flashed); it never catches the pointer.
  engine::Image* flashImage = nullptr;
  /// The camera's shake; the camera controller's when unset.
  CameraShake* cameraShake = nullptr;

  // --- hooks called by the ball --------------------------------------------------------
  /// A tap slammed the ball down.
  static void OnSlam();
  /// The ball landed from a slam.
  static void OnSlamLanding();
  /// The ball died (before any revive or game-over page).
  static void OnPlayerDeath(DeathReason reason);

  // --- what a player sees (read by tests) ----------------------------------------------
  /// The current vertical and horizontal scale factors of the squash (1 when round).
  float SquashY() const;
  float SquashX() const;
  bool IsSquashing() const { return squashing_; }
  /// The current opacity of the flash (0 when clear).
  float FlashAlpha() const;
  /// Sounds played (slam whooshes, fall whistles) and flashes shown in this scene.
  int slamSounds = 0, fallSounds = 0, flashes = 0;

  /// Scale factors of the squash t seconds after it started (1, 1 once it is over).
  engine::Vector2 SquashAt(float t) const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// The flash canvas and image for the game scene, with a RunFeedback on it.
  static RunFeedback* Build(engine::Transform* skinHolder);

 private:
  void StartSquash();
  void StartFlash();
  void ApplySquash(engine::Vector2 scale);
  void EndSquash();
  float NextShakeTick();

  bool squashing_ = false;
  float squashTime_ = 0;
  float flashTime_ = -1;
  engine::Vector2 squash_{1, 1};
  uint64_t shakeSequence_ = 0x5eed;
};
