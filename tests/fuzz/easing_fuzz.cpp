// Fuzz target: easing settings (custom curves), then each accepted curve evaluated.
#include <cmath>

#include "game/framework/Ease.h"
#include "tests/fuzz/FuzzJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  nlohmann::json doc;
  if (!fuzz::ParseAsset(data, size, text, doc)) return 0;
  EasingSettings s;
  std::string error;
  if (!EasingSettings::FromJson(doc, s, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Times -1 and 2 also try inputs outside 0 to 1; results are dropped, so only a crash, hang or
  // sanitizer report fails here.
  for (const CustomEasingFunction& f : s.customEasingFunctions)
    for (float t : {-1.0f, 0.0f, 0.25f, 0.5f, 1.0f, 2.0f}) (void)f.easingCurve.Evaluate(t);
  return 0;
}
