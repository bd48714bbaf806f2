// AspectRatio: rounding the ratio to two decimals first lets 1280x720 (1.7777...) and
// 1920x1080 land on the same 16:9 entry.
#include "game/run/ScreenRatio.h"

#include <cstdio>
#include <cstdlib>

#include "engine/render/Camera.h"

AspectRatio::Ratio AspectRatio::GetRatio(const engine::Camera* camera) {
  return GetRatio(camera ? camera->aspect() : 0.0f);
}

AspectRatio::Ratio AspectRatio::GetRatio(float aspect) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(aspect));
  double a = std::strtod(text, nullptr);
  if (a == 1.33) return Ratio::AspectRatio4x3;
  if (a == 1.5) return Ratio::AspectRatio3x2;
  if (a == 1.6) return Ratio::AspectRatio16x10;
  if (a == 1.67) return Ratio::AspectRatio5x3;
  if (a == 1.78) return Ratio::AspectRatio16x9;
  if (a >= 1.83) return Ratio::AspectRatio18x9;
  return Ratio::AspectRatio4x3;
}
