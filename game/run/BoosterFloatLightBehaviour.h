// BoosterFloatLightBehaviour: the speed-lines overlay of the booster. Activate shows it;
// while the ball flies faster than 18 units per second it stays in front of the camera
// (at z = 2), and it hides itself as soon as the ball slows down. The booster launches the
// ball one physics step after Activate, so the overlay waits up to launchGrace seconds for
// the ball to get fast before it may hide.
#pragma once

#include "engine/core/Component.h"

namespace engine { class Rigidbody2D; }

class BoosterFloatLightBehaviour : public engine::Component {
 public:
  static inline BoosterFloatLightBehaviour* instance = nullptr;
  /// Horizontal speed above which the overlay shows.
  static constexpr float minShownSpeedX = 18.0f;
  static constexpr float launchGrace = 0.2f;

  engine::Transform* transformRef = nullptr;
  /// The camera's transform, taken when the scene starts.
  engine::Transform* cameraTransform = nullptr;
  /// The ball's body (set in the scene; the live ball's otherwise).
  engine::Rigidbody2D* playerRigidbody = nullptr;

  /// Shows the overlay.
  void Activate();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Follow();
  /// The ball has been fast since Activate (the booster's launch comes a step later).
  bool launched_ = false;
  float shownFor_ = 0;
};
