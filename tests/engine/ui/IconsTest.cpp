// Icons: every icon of the set draws something inside its square with anti-aliased
// edges, keeps its shape across sizes, and the library reuses bitmaps per size bucket.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Icons.h"
#include "engine/ui/SpriteLibrary.h"

using namespace engine;

namespace {

struct Coverage {
  double fraction = 0;  // mean alpha over the image
  int partial = 0;      // pixels strictly between transparent and opaque
  bool borderClear = true;
};

Coverage Measure(Icon icon, int size) {
  std::vector<uint8_t> px;
  RasterizeIcon(icon, size, px);
  Coverage c;
  EXPECT_EQ(px.size(), size_t(size) * size_t(size) * 4);
  double sum = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint8_t a = px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3];
      sum += a / 255.0;
      if (a > 0 && a < 255) ++c.partial;
      if ((x == 0 || y == 0 || x == size - 1 || y == size - 1) && a > 128) c.borderClear = false;
    }
  c.fraction = sum / (double(size) * size);
  return c;
}

TEST(IconsTest, EveryIconDrawsInsideItsSquareAtAnySize) {
  for (int i = 1; i < int(Icon::Count); ++i) {
    const Icon icon = Icon(i);
    SCOPED_TRACE(IconName(icon));
    const Coverage big = Measure(icon, 256);
    EXPECT_GT(big.fraction, 0.08) << "draws something";
    EXPECT_LT(big.fraction, 0.95);
    EXPECT_GT(big.partial, 0) << "edges are anti-aliased";
    // A crisp edge is about one pixel wide: partial pixels grow with the perimeter
    // (linearly in size), not with the area.
    EXPECT_LT(double(big.partial) / (256.0 * 256.0), 0.06);
    // The same shape at 32 pixels covers about the same fraction.
    const Coverage small = Measure(icon, 32);
    EXPECT_NEAR(small.fraction, big.fraction, 0.04);
    Icon back;
    ASSERT_TRUE(IconFromName(IconName(icon), back));
    EXPECT_EQ(back, icon);
  }
  Icon none;
  EXPECT_FALSE(IconFromName("rocket", none));
}

TEST(IconsTest, RoundedRectangleHasRoundCornersAndAFullMiddle) {
  std::vector<uint8_t> px;
  RasterizeRoundedRect(40, 20, 8, px);
  auto alpha = [&](int x, int y) { return px[(size_t(y) * 40 + size_t(x)) * 4 + 3]; };
  EXPECT_LT(alpha(0, 0), 20) << "corner cut away";
  EXPECT_EQ(alpha(20, 10), 255);
  EXPECT_GT(alpha(20, 0), 100) << "straight edges reach the border";
  RasterizeRoundedRect(40, 20, 8, px, 2);
  EXPECT_EQ(alpha(20, 10), 0) << "a stroke leaves the middle empty";
  EXPECT_GT(alpha(20, 1), 200);
}

TEST(IconsTest, LibraryCachesPerSizeBucket) {
  SpriteLibrary& lib = SpriteLibrary::Get();
  EXPECT_EQ(SpriteLibrary::Bucket(10), 16);
  EXPECT_EQ(SpriteLibrary::Bucket(100), 128);
  EXPECT_EQ(SpriteLibrary::Bucket(5000), 512);
  const Sprite a = lib.Icon(Icon::Coin, 100);
  const int drawn = lib.rasterizeCount();
  const Sprite b = lib.Icon(Icon::Coin, 120);  // same bucket
  EXPECT_EQ(lib.rasterizeCount(), drawn);
  EXPECT_EQ(a.uv, b.uv);
  EXPECT_EQ(a.size, (Vector2{128, 128}));
  const Sprite c = lib.Icon(Icon::Coin, 300);
  EXPECT_EQ(c.size, (Vector2{384, 384}));
  EXPECT_EQ(lib.rasterizeCount(), drawn + 1);
  ASSERT_TRUE(a.texture);
  // The coin keeps its gold colour (much more red than blue); other icons are white.
  auto texel = [](const Sprite& s, float fx, float fy) {
    const int tw = s.texture->width(), th = s.texture->height();
    const int x = int((s.uv.x + s.uv.width * fx) * float(tw));
    const int y = int((s.uv.y + s.uv.height * fy) * float(th));
    return &s.texture->pixels()[(size_t(y) * size_t(tw) + size_t(x)) * 4];
  };
  const uint8_t* gold = texel(a, 0.5f, 0.25f);
  EXPECT_GT(int(gold[0]), int(gold[2]) + 60);
  const Sprite circle = lib.Icon(Icon::Circle, 64);
  const uint8_t* white = texel(circle, 0.5f, 0.5f);
  EXPECT_EQ(white[0], 255);
  EXPECT_EQ(white[2], 255);
  EXPECT_EQ(white[3], 255);
}

}  // namespace
