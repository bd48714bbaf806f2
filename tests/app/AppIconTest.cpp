// The desktop icon drawn by the build: a transparent corner, the golden ball in front of
// the sky, and the same picture at every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/AppIcon.h"

namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel At(const std::vector<uint8_t>& img, int size, float fx, float fy) {
  const size_t i = (size_t(int(fy * float(size))) * size_t(size) + size_t(int(fx * float(size)))) * 4;
  return {img[i], img[i + 1], img[i + 2], img[i + 3]};
}

TEST(AppIconTest, BallSkyAndCornerReadTheSameAtEverySize) {
  for (int size : {16, 48, 256}) {
    std::vector<uint8_t> img;
    RasterizeAppIcon(size, img);
    ASSERT_EQ(img.size(), size_t(size) * size_t(size) * 4) << size;
    EXPECT_EQ(At(img, size, 0.0f, 0.0f).a, 0) << "corner outside the rounded tile, " << size;
    const Pixel ball = At(img, size, 0.64f, 0.50f);  // the ball's body, below its shine
    EXPECT_GT(ball.r, 230) << size;
    EXPECT_GT(ball.g, 160) << size;
    EXPECT_LT(ball.b, 110) << size;
    EXPECT_EQ(ball.a, 255) << size;
    const Pixel sky = At(img, size, 0.72f, 0.22f);  // above and right of the ball
    EXPECT_EQ(sky.a, 255) << size;
    EXPECT_GT(sky.b, sky.r) << "evening-blue sky, " << size;
    EXPECT_LT(sky.r + sky.g + sky.b, 3 * 128) << size;
  }
}

}  // namespace
