// PackedColor: a colour as the 32-bit vertex colour every draw path uploads (8 bits per
// channel, R in the lowest byte), read by GL as four normalised unsigned bytes.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// The colour clamped to 0..1 and rounded to 8 bits a channel, R lowest, A highest.
inline uint32_t PackRGBA8(const Color& c) {
  auto ch = [](float v) { return uint32_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

}  // namespace engine
