// Colour checks for palette and legibility tests: relative luminance of sRGB colours,
// the contrast ratio of two colours (1 = none, 21 = black on white), the distance of two
// colours in RGB, and what a colour at some opacity looks like over a background.
#pragma once

#include <cmath>

#include "engine/core/Math.h"

namespace testsupport {

inline float Channel(float c) {
  c = std::fmin(std::fmax(c, 0.0f), 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float Luminance(engine::Color c) {
  return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
inline float Contrast(engine::Color a, engine::Color b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::fmax(la, lb) + 0.05f) / (std::fmin(la, lb) + 0.05f);
}
inline float Distance(engine::Color a, engine::Color b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}
inline engine::Color Over(engine::Color c, float a, engine::Color background) {
  return {c.r * a + background.r * (1 - a), c.g * a + background.g * (1 - a), c.b * a + background.b * (1 - a), 1};
}

}  // namespace testsupport
