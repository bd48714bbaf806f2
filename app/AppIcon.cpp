// AppIcon: the desktop icon composed from the engine's anti-aliased shapes (circles and
// rounded rectangles from engine/ui/Icons), each used as a coverage mask and tinted.
// The colours are the default skin's ball and the first level's sky and platforms.
#include "app/AppIcon.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Icons.h"

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb FromHex(uint32_t rgb) {
  return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
          float(rgb & 0xff) / 255.0f};
}

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

constexpr Rgb kSkyTop = FromHex(0x34447a);
constexpr Rgb kSkyBottom = FromHex(0x1a1f4a);
constexpr Rgb kBackColumns = FromHex(0x3e4c86);
constexpr Rgb kPlatformTop = FromHex(0xaab8ff);
constexpr Rgb kPlatform = FromHex(0x7d93ff);
constexpr Rgb kBall = FromHex(0xffc440);
constexpr Rgb kShine = FromHex(0xfff4c8);

// A square canvas of premultiplied floats; layers are coverage masks painted over it.
class Canvas {
 public:
  explicit Canvas(int size) : size_(size), px_(size_t(size) * size_t(size) * 4, 0.0f) {}

  // Paints the alpha of an RGBA8 mask (w x h, its top-left at x0, y0) in colour(y) at the
  // given opacity; with `clip`, only where the clip canvas is covered.
  template <class ColourAt>
  void Paint(const std::vector<uint8_t>& mask, int w, int h, int x0, int y0, ColourAt colour,
             float opacity, const Canvas* clip = nullptr) {
    for (int y = std::max(0, y0); y < std::min(size_, y0 + h); ++y)
      for (int x = std::max(0, x0); x < std::min(size_, x0 + w); ++x) {
        float cov = float(mask[(size_t(y - y0) * size_t(w) + size_t(x - x0)) * 4 + 3]) / 255.0f;
        cov *= opacity;
        if (clip) cov *= clip->Alpha(x, y);
        if (cov <= 0) continue;
        const Rgb c = colour(y);
        float* d = &px_[(size_t(y) * size_t(size_) + size_t(x)) * 4];
        d[0] = c.r * cov + d[0] * (1 - cov);
        d[1] = c.g * cov + d[1] * (1 - cov);
        d[2] = c.b * cov + d[2] * (1 - cov);
        d[3] = cov + d[3] * (1 - cov);
      }
  }

  float Alpha(int x, int y) const { return px_[(size_t(y) * size_t(size_) + size_t(x)) * 4 + 3]; }

  void Store(std::vector<uint8_t>& out) const {
    out.resize(size_t(size_) * size_t(size_) * 4);
    const auto ch = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < size_t(size_) * size_t(size_); ++i) {
      const float a = px_[i * 4 + 3];
      for (int k = 0; k < 3; ++k) out[i * 4 + k] = a > 0 ? ch(px_[i * 4 + k] / a) : 0;
      out[i * 4 + 3] = ch(a);
    }
  }

 private:
  int size_;
  std::vector<float> px_;
};

int Px(float fraction, int size) { return int(std::lround(fraction * float(size))); }

}  // namespace

void RasterizeAppIcon(int size, std::vector<uint8_t>& rgba) {
  size = std::max(8, size);
  const float s = float(size);
  Canvas icon(size);
  std::vector<uint8_t> mask;

  // The tile: a rounded square with the sky's vertical gradient, a small margin all round.
  const int margin = std::max(1, Px(1.0f / 16.0f, size));
  const int tile = size - 2 * margin;
  engine::RasterizeRoundedRect(tile, tile, float(tile) * 0.22f, mask);
  Canvas clip(size);
  const auto solid = [](Rgb c) { return [c](int) { return c; }; };
  clip.Paint(mask, tile, tile, margin, margin, solid(kSkyTop), 1.0f);
  icon.Paint(mask, tile, tile, margin, margin,
             [&](int y) { return Mix(kSkyTop, kSkyBottom, float(y - margin) / float(tile)); }, 1.0f);

  // Background columns rising into the fog, then the platform the ball bounces on.
  struct Column {
    float x, top, width;
  };
  for (const Column& c : {Column{0.04f, 0.66f, 0.20f}, Column{0.30f, 0.58f, 0.16f},
                          Column{0.50f, 0.70f, 0.22f}, Column{0.80f, 0.62f, 0.20f}}) {
    const int w = Px(c.width, size), h = size - Px(c.top, size);
    engine::RasterizeRoundedRect(w, h, s * 0.02f, mask);
    icon.Paint(mask, w, h, Px(c.x, size), Px(c.top, size), solid(kBackColumns), 0.7f, &clip);
  }
  const int platX = Px(0.46f, size), platY = Px(0.76f, size);
  const int platW = Px(0.44f, size), platH = size - platY;
  engine::RasterizeRoundedRect(platW, platH, s * 0.03f, mask);
  icon.Paint(mask, platW, platH, platX, platY,
             [&](int y) { return y - platY < std::max(1, Px(0.05f, size)) ? kPlatformTop : kPlatform; },
             1.0f, &clip);

  // The ball's trail: fading discs along the arc it came down.
  const float ballX = 0.60f, ballY = 0.45f, ballR = 0.20f;
  for (int i = 6; i >= 1; --i) {
    const float t = float(i) / 6.0f;
    const float x = ballX - 0.38f * t, y = ballY - 0.16f * std::sin(t * 2.4f);
    const float r = ballR * (1.0f - 0.55f * t);
    const int d = std::max(1, Px(2 * r / 0.94f, size));
    engine::RasterizeIcon(engine::Icon::Circle, d, mask);
    icon.Paint(mask, d, d, Px(x, size) - d / 2, Px(y, size) - d / 2, solid(kBall), 0.32f * (1.0f - t) + 0.04f,
               &clip);
  }

  // The ball and its shine (the circle icon fills 94 % of its square).
  const int d = Px(2 * ballR / 0.94f, size);
  engine::RasterizeIcon(engine::Icon::Circle, d, mask);
  icon.Paint(mask, d, d, Px(ballX, size) - d / 2, Px(ballY, size) - d / 2, solid(kBall), 1.0f);
  const int sd = std::max(1, Px(0.11f, size));
  engine::RasterizeIcon(engine::Icon::Circle, sd, mask);
  icon.Paint(mask, sd, sd, Px(ballX - 0.085f, size) - sd / 2, Px(ballY - 0.085f, size) - sd / 2,
             solid(kShine), 0.9f);

  icon.Store(rgba);
}
