// TextAnchor: where text sits in its box (world text and UI labels share it).
#pragma once

#include <cstdint>

namespace engine {

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

}  // namespace engine
