// Fuzz target: the "engine" asset (window and frame-time settings).
#include <cmath>

#include "engine/core/EngineSettings.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  engine::EngineSettings s;
  if (!engine::EngineSettings::FromJson(asset.doc, s, asset.reader)) {
    fuzz::CheckError(asset.reader);
    return 0;
  }
  // What is accepted is within the documented limits.
  using E = engine::EngineSettings;
  if (s.windowWidth < E::kMinWindowSide || s.windowWidth > E::kMaxWindowSide || !(s.fixedDeltaTime > 0) ||
      !std::isfinite(s.headlessFrameTime) || s.maxFixedStepsPerFrame < 1 || s.windowTitle.size() > E::kMaxTitleLength)
    __builtin_trap();
  return 0;
}
