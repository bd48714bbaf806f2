// Test helper: runtime options on the simulated clock, so a test's frames take an exact
// and repeatable time whatever the machine is doing.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"

namespace testutil {

/// Options for a runtime whose clock moves `frameSeconds` every frame (60 frames a second
/// unless told otherwise), its random numbers drawn from `seed`.
inline engine::RuntimeOptions Stepped(double frameSeconds = 1.0 / 60.0, uint64_t seed = 0) {
  engine::RuntimeOptions o;
  o.clock = std::make_unique<engine::SteppedClock>(frameSeconds);
  o.seed = seed;
  return o;
}

}  // namespace testutil
