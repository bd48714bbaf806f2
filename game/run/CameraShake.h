// CameraShake: shakes the camera it sits on. ShakeOnce starts one shake; the Perlin-driven
// motion with fade in and out comes with the camera work.
#pragma once

#include "engine/core/Component.h"

class CameraShake : public engine::Component {
 public:
  /// Starts a shake of the given magnitude and roughness, fading in and out over the given
  /// seconds, from a start tick of the noise.
  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                 bool loop = false, float startTick = 0);
  /// Shakes started since the scene began.
  int shakesStarted = 0;
};
