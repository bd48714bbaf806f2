// Random: the one seeded source of randomness, so a seed and a list of taps replay a run.
//
// Range(int, int) excludes its upper end; Range(float, float) includes both ends.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
 public:
  /// Re-seeds the generator; the same seed gives the same sequence.
  static void InitState(uint64_t seed);
  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Float in [0, 1], both ends included.
  static float value();
  /// A point inside the unit circle, uniformly spread.
  static Vector2 insideUnitCircle();
  /// A point inside the unit sphere, uniformly spread.
  static Vector3 insideUnitSphere();
  /// Raw 32 random bits.
  static uint32_t NextUInt();

  /// Generator state, to save and restore around code that must not disturb the stream.
  struct State {
    uint32_t s[4];
  };
  static State GetState();
  static void SetState(const State& state);
};

}  // namespace engine
