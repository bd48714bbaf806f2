// Time: the figures of the current frame, read the same way by every component.
// Values are kept by the Runtime; these are read-only views (and the time-scale setter).
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  /// Scaled seconds of this frame; the fixed step (scaled) while inside FixedUpdate.
  static float deltaTime();
  /// Real seconds of this frame, capped like deltaTime but ignoring the time scale.
  static float unscaledDeltaTime();
  /// The fixed physics step in seconds (0.02 by default).
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  /// Scaled seconds since start-up (fixed time inside FixedUpdate).
  static double time();
  /// Unscaled seconds since start-up, advanced once per frame.
  static double unscaledTime();
  /// Real seconds since start-up, read from the clock now.
  static double realtimeSinceStartup();
  /// Scaled seconds since the active scene was loaded.
  static double timeSinceLevelLoad();
  /// Scaled time of the last fixed step.
  static double fixedTime();
  /// Frames started since start-up (the first frame is 1).
  static uint64_t frameCount();
  /// Fixed steps run since start-up.
  static uint64_t fixedStepCount();
  /// 0 stops scaled time and fixed steps; 1 is normal speed.
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Longest frame the simulation accepts; longer frames are treated as this long.
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  /// True while FixedUpdate, physics or fixed-step routines run.
  static bool inFixedTimeStep();
  /// How far (0..1) the frame's time lies between the last two fixed steps; for
  /// interpolated drawing of bodies.
  static float fixedInterpolation();
};

}  // namespace engine
