// AspectRatio: which common screen shape a camera draws into (16:9, 4:3, ...).
#pragma once

namespace engine { class Camera; }

class AspectRatio {
 public:
  enum class Ratio : int {
    AspectRatio18x9 = 0,
    AspectRatio16x10 = 1,
    AspectRatio16x9 = 2,
    AspectRatio5x3 = 3,
    AspectRatio3x2 = 4,
    AspectRatio4x3 = 5,
  };

  /// The shape of the camera's picture. Ratios are compared at two decimals; anything from
  /// 1.83 up counts as 18:9, and an odd shape (or no camera) falls back to 4:3.
  static Ratio GetRatio(const engine::Camera* camera);
  /// The same for a width-over-height value.
  static Ratio GetRatio(float aspect);
};
