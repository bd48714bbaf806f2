// Fuzz target: the colour presets asset, then blending between every accepted preset.
#include <cmath>

#include "game/level/ColorsPreset.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Asset asset(data, size);
  if (!asset.ok) return 0;
  ColorsPresets library;
  if (!ColorsPresets::Load(asset.doc, library, asset.reader)) {
    fuzz::CheckError(asset.reader);
    if (!library.all().empty()) __builtin_trap();  // a refused asset leaves an empty library
    return 0;
  }
  ColorsPreset blend;
  for (const auto& a : library.all())
    for (const auto& b : library.all()) {
      ColorsPreset::LerpInto(blend, *a, *b, 0.5f);
      if (!std::isfinite(blend.colorHigh.r) || !std::isfinite(blend.fogSize)) __builtin_trap();
    }
  return 0;
}
