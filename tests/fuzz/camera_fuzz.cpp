// Fuzz target: the camera asset (follow offsets, framings and the aspect table), then the
// table lookup for a few screen shapes.
#include <cmath>

#include "game/run/CameraController.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  CameraController camera;
  if (!camera.LoadSettings(asset.doc, asset.reader)) {
    fuzz::CheckError(asset.reader);
    return 0;
  }
  if (!std::isfinite(camera.normalOffsetX) || std::fabs(camera.normalOffsetZ) > 100) __builtin_trap();
  camera.InitializeAspectRatioSettings();  // sorts the table (no camera: nothing applied)
  for (float aspect : {0.5f, 1.3333f, 1.7778f, 2.4f, 4.0f}) {
    CameraController::AspectRatioSettings s;
    if (camera.SettingsForAspect(aspect, s) && !std::isfinite(s.normalOffsetX)) __builtin_trap();
  }
  return 0;
}
