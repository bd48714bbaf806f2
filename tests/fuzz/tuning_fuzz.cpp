// Fuzz target: the tuning asset (the ball's physics and the run's forces).
#include <cmath>

#include "game/scenes/GameTuning.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  GameTuning t;
  engine::JsonReader reader("fuzz.json", &text);
  if (!GameTuning::FromJson(doc, t, reader)) {
    fuzz::CheckError(reader);
    return 0;
  }
  if (!(t.ballRadius > 0) || t.ballRadius > 5 || !std::isfinite(t.gravity) || t.ballLinearDrag < 0 ||
      !std::isfinite(t.platformHitForce.x))
    __builtin_trap();
  return 0;
}
