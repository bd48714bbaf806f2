// CameraShake: a noise-driven shake of the object it sits on (the camera inside the camera
// rig), so its local offsets add to the follow position. A shake fades in to full
// intensity, then fades out; while it runs the local position and rotation follow three
// channels of 2D Perlin noise scaled by magnitude and intensity. The noise is walked
// faster with more roughness and, during the fade-out, slower as the intensity drops.
#pragma once

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraShake : public engine::Component {
 public:
  /// Passed for an argument that keeps the field's current value.
  static constexpr float kKeep = -1;
  /// Passed as the start tick to have ShakeOnce draw a random one.
  static constexpr float kRandomTick = std::numeric_limits<float>::quiet_NaN();

  float magnitude = 0;
  float roughness = 0;
  float fadeInDuration = 0;
  float fadeOutDuration = 0;
  engine::Vector3 positionInfluence{1, 1, 1};
  engine::Vector3 rotationInfluence{1, 1, 1};
  engine::Transform* transformRef = nullptr;
  engine::Vector3 noise{};
  engine::Vector3 offsetDelta{};
  engine::Vector3 positionOffset{};
  engine::Vector3 rotationOffset{};
  bool isActive = false;
  bool onFadeInState = false;
  bool isLooping = false;
  /// Position in the noise field.
  float tick = 0;
  /// 0 at rest, 1 at full; the fade-in step that reaches 1 may end a little above it.
  float currentShakeIntensivity = 0;

  /// One shake: fades in over fadeIn seconds, then out over fadeOut seconds. Each argument
  /// other than kKeep replaces its field; the intensity continues from its current value.
  /// The start tick is a random integer in -100..99 unless one is given; with loop the
  /// shake holds full intensity until StopShaking.
  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                 bool loop = false, float startTick = kRandomTick);
  /// A shake that stays at full intensity until StopShaking; 0 reaches it at once.
  void StartShaking(float fadeInTime = kKeep);
  /// Fades the shake out over fadeOutTime seconds; 0 stops it at once.
  void StopShaking(float fadeOutTime = kKeep);

  void Awake() override;
  void LateUpdate() override;

 private:
  void StartTick(float startTick);
};
