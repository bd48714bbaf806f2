// AspectRatio: names the common screen shapes from a camera's aspect ratio.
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

  /// The named shape of the camera's aspect ratio, read to two decimals; 1.83 and wider
  /// is 18:9, and any shape without a name (or no camera) is 4:3.
  static Ratio GetRatio(const engine::Camera* camera);
  /// The same for a width-over-height value.
  static Ratio GetRatio(float aspect);
};
