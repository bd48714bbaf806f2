// RenderSettings: scene-wide drawing settings of the live runtime: the distance fog.
//
// Plain fields, read by the renderer every frame, so a change shows in the next frame.
// Kept per runtime (a service), so tests that build scenes one after another start clean.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {

enum class FogMode : uint8_t { Linear };

class RenderSettings : public RuntimeService {
 public:
  /// The settings of the live runtime.
  static RenderSettings& Get();

  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  /// Linear fog: no fog nearer than the start distance, full fog from the end distance
  /// (distances along the camera's view axis, in world units).
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;

  /// How much of a surface's own colour is left at view depth `depth` (1 = no fog).
  float FogFactor(float depth) const;
};

}  // namespace engine
