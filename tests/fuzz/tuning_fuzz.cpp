// Fuzz target: the tuning asset (the ball's physics and the run's forces).
#include <cmath>

#include "game/scenes/GameTuning.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  GameTuning t;
  if (!GameTuning::FromJson(asset.doc, t, asset.reader)) {
    fuzz::CheckError(asset.reader);
    return 0;
  }
  if (!(t.ballRadius > 0) || t.ballRadius > 5 || !std::isfinite(t.gravity) || t.ballLinearDrag < 0 ||
      !std::isfinite(t.platformHitForce.x))
    __builtin_trap();
  return 0;
}
