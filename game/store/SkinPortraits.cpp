// SkinPortraits: CPU pictures of the skins for the store cells.
//
// The ball is shaded like the skin shader draws it in play (the same patterns on the same
// sphere coordinates, soft light from the upper left, a highlight and a rim light), seen
// from the front with a slight turn so the pattern shows. Extra parts are drawn as flat
// shapes behind and in front of the ball. Shapes are sampled 2 x 2 per pixel; the ball's
// shading (the costly part) once.
#include "game/store/SkinPortraits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <span>

#include "engine/ui/TextureAtlas.h"

using engine::Color;

namespace game {

namespace {

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Len(V3 a) { return std::sqrt(Dot(a, a)); }
V3 Norm(V3 a) { return a * (1.0f / std::max(Len(a), 1e-6f)); }
V3 Floor(V3 a) { return {std::floor(a.x), std::floor(a.y), std::floor(a.z)}; }
float Fract(float v) { return v - std::floor(v); }
V3 Fract(V3 a) { return {Fract(a.x), Fract(a.y), Fract(a.z)}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Color Mix(Color a, Color b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}
Color Scale(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

constexpr float kPi = 3.14159265f;

// The shader's hashes and cell noise, so the portraits carry the same pattern.
float Hash13(V3 q) {
  q = Fract(q * 0.1031f);
  const V3 zyx{q.z, q.y, q.x};
  const float d = Dot(q, zyx + V3{31.32f, 31.32f, 31.32f});
  q = q + V3{d, d, d};
  return Fract((q.x + q.y) * q.z);
}
V3 Hash33(V3 q) {
  return {Hash13(q), Hash13(q + V3{17.31f, 17.31f, 17.31f}), Hash13(q + V3{41.77f, 41.77f, 41.77f})};
}
// Distances to the nearest and second nearest cell point, searching the 8 cells toward
// q's nearest cell corner, as the shader does.
std::array<float, 2> Cells(V3 q) {
  const V3 b = Floor(q - V3{0.5f, 0.5f, 0.5f});
  std::array<float, 2> d{8, 8};
  for (int z = 0; z <= 1; ++z)
    for (int y = 0; y <= 1; ++y)
      for (int x = 0; x <= 1; ++x) {
        const V3 c = b + V3{float(x), float(y), float(z)};
        const float e = Len(c + Hash33(c) - q);
        if (e < d[0]) {
          d[1] = d[0];
          d[0] = e;
        } else if (e < d[1]) {
          d[1] = e;
        }
      }
  return d;
}
Color Hue(float h) {
  auto ch = [h](float o) { return Clamp01(std::abs(std::fmod(h * 6 + o, 6.0f) - 3) - 1); };
  return {ch(0), ch(4), ch(2), 1};
}

// The surface colour at point p of the unit sphere (object space) and the glowing share:
// the pattern mask m and the albedo.
Color Albedo(const SkinLook& l, V3 p, float worldX, float& m) {
  const float polar = std::acos(std::clamp(p.y, -1.0f, 1.0f));
  float az = std::atan2(p.z, p.x);
  if (az < 0) az += 2 * kPi;
  const float s = std::max(l.patternScale, 0.01f);
  Color base = l.base;
  m = 0;
  switch (l.pattern) {
    case SkinPattern::Plain:
      break;
    case SkinPattern::Bands:
      m = Smooth(0.30f, 0.36f, std::abs(Fract(p.y * s * 0.5f) - 0.5f));
      break;
    case SkinPattern::Zigzag: {
      const float zig = std::abs(Fract(polar * s * 0.5f) - 0.5f) * 0.9f;
      const float w = std::abs(Fract(az * 2 / (2 * kPi) + zig) - 0.5f);
      m = 1 - Smooth(0.05f, 0.09f, w);
      break;
    }
    case SkinPattern::Speckles:
      m = 1 - Smooth(0.16f, 0.22f, Cells(p * s)[0]);
      break;
    case SkinPattern::Stars: {
      const V3 b = Floor(p * s);
      const V3 c = b + V3{0.5f, 0.5f, 0.5f} + (Hash33(b) - V3{0.5f, 0.5f, 0.5f}) * 0.6f;
      const V3 d = p * s - c;
      const float r = Len(d);
      const float keep = Hash13(b + V3{3.7f, 3.7f, 3.7f}) >= 0.45f ? 1.0f : 0.0f;
      const float ray = std::max(0.0f, 1 - std::abs(d.x * d.y) * 90 - r * 2.5f) +
                        std::max(0.0f, 1 - std::abs(d.y * d.z) * 90 - r * 2.5f);
      m = keep * Clamp01(std::max(1 - Smooth(0.04f, 0.09f, r), ray));
      break;
    }
    case SkinPattern::Facets: {
      m = Hash13(Floor(p * s)) * 0.8f;
      const auto d = Cells(p * s * 0.9f);
      m = std::max(m, 1 - Smooth(0.0f, 0.06f, d[1] - d[0]));
      break;
    }
    case SkinPattern::Rainbow: {
      const float t = az / (2 * kPi) + p.y * 0.35f + 0.08f * std::sin(polar * 5) + worldX * 0.05f;
      base = Mix(base, Hue(Fract(t)), 0.85f);
      m = Smooth(0.7f, 1.0f, std::sin(az * s + polar * 3) * 0.5f + 0.5f);
      break;
    }
    case SkinPattern::Seams: {
      const auto d = Cells(p * s);
      m = 1 - Smooth(0.02f, 0.12f, d[1] - d[0]);
      base = Scale(base, 0.75f + 0.25f * Smooth(0.0f, 0.5f, d[0]));
      break;
    }
    case SkinPattern::Waves:
      m = Smooth(0.55f, 0.75f, std::sin(p.y * s * kPi + std::sin(az * 3) * 1.2f));
      break;
    case SkinPattern::Segments:
      m = Smooth(0.55f, 0.65f, std::abs(std::sin(az * s * 0.5f))) * (1 - Smooth(0.85f, 0.97f, std::abs(p.y)));
      break;
    case SkinPattern::Scales: {
      float qx = az / (2 * kPi) * s * 2;
      const float qy = polar / kPi * s;
      qx += 0.5f * std::fmod(std::floor(qy), 2.0f);
      const float fx = Fract(qx) - 0.5f, fy = Fract(qy);
      const float d = std::sqrt(fx * fx + fy * 0.8f * fy * 0.8f);
      m = Smooth(0.36f, 0.42f, d) * (1 - Smooth(0.47f, 0.53f, d));
      base = Scale(base, 1.2f - 0.6f * d);
      break;
    }
  }
  Color c = Mix(base, l.accent, m);
  c.a = 1;
  return c;
}

// The lit ball colour for view-space normal n (z toward the viewer), as the shader lights it.
Color ShadeBall(const SkinLook& l, V3 n, float turn) {
  if (l.unlit) return l.base.WithAlpha(1);
  // World: y up, camera looking along +z, so toward the camera is -z.
  const V3 world{n.x, n.y, -n.z};
  // Turn the ball a little about y so the pattern is not seen straight on.
  const float c = std::cos(turn), s = std::sin(turn);
  const V3 p{c * world.x + s * world.z, world.y, -s * world.x + c * world.z};
  float m = 0;
  const Color albedo = Albedo(l, p, 0, m);
  const V3 toCamera{0, 0, -1};
  const V3 light = Norm({-0.45f, 0.75f, -0.5f});
  const float diffuse = 0.5f + 0.5f * std::max(Dot(world, light), 0.0f);
  const float specular = std::pow(std::max(Dot(world, Norm(light + toCamera)), 0.0f), 40.0f) * l.gloss;
  const float rim = std::pow(1 - Clamp01(std::abs(Dot(world, toCamera))), 3.0f);
  const float lift = diffuse * (1 + std::max(l.emission, 0.0f));
  const float rimK = rim * l.rim.a;
  const float glow = m * std::max(l.patternGlow, 0.0f);
  Color out{albedo.r * lift + specular + l.rim.r * rimK + l.accent.r * glow,
            albedo.g * lift + specular + l.rim.g * rimK + l.accent.g * glow,
            albedo.b * lift + specular + l.rim.b * rimK + l.accent.b * glow, 1};
  if (l.alpha < 1) out.a = Clamp01(l.alpha * l.base.a + rimK);
  return out;
}

// "Over" compositing of straight-alpha colours.
Color Over(Color dst, Color src) {
  const float a = src.a + dst.a * (1 - src.a);
  if (a <= 1e-6f) return {0, 0, 0, 0};
  auto ch = [&](float s, float d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

// Coverage of an ellipse (centre c, half axes a and b, turned by angle) at point q.
bool InEllipse(float qx, float qy, float cx, float cy, float a, float b, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = (qx - cx) * c + (qy - cy) * s, y = -(qx - cx) * s + (qy - cy) * c;
  return (x * x) / (a * a) + (y * y) / (b * b) <= 1;
}

// A ring seen at a slant: the band between two ellipses. Returns 1 on the band, and tells
// whether that point is on the near half (in front of the ball).
bool OnRing(float qx, float qy, float a, float b, float width, float angle, bool& nearHalf) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float x = qx * c + qy * s, y = -qx * s + qy * c;
  const float outer = (x * x) / (a * a) + (y * y) / (b * b);
  const float ia = a - width, ib = b - width * 0.6f;
  const float inner = (x * x) / (ia * ia) + (y * y) / (ib * ib);
  nearHalf = y < 0;
  return outer <= 1 && inner >= 1;
}

// Distance from q to the segment ab.
float SegmentDistance(float qx, float qy, float ax, float ay, float bx, float by) {
  const float px = qx - ax, py = qy - ay, dx = bx - ax, dy = by - ay;
  const float t = Clamp01((px * dx + py * dy) / std::max(dx * dx + dy * dy, 1e-6f));
  const float ex = px - dx * t, ey = py - dy * t;
  return std::sqrt(ex * ex + ey * ey);
}

constexpr float kR = 0.58f;  // ball radius in half-sides (room for rings and crests)

// Extra parts behind the ball (back = true) or in front of it, at point (x, y) (y up, in
// half-sides from the centre). Transparent where there is none.
Color ExtraAt(const SkinLook& l, float x, float y, bool back) {
  const Color none{0, 0, 0, 0};
  switch (l.extra) {
    case SkinExtra::None:
      return none;
    case SkinExtra::Shine:
      if (!back && InEllipse(x, y, -0.36f * kR, 0.36f * kR, 0.35f * kR, 0.35f * kR, 0)) return l.accent.WithAlpha(1);
      return none;
    case SkinExtra::IceShards: {
      if (!back) return none;
      static const auto dirs = [] {
        std::array<std::array<float, 2>, 6> d{};
        const float degrees[] = {80, 150, 20, 235, 305, 190};
        for (size_t i = 0; i < d.size(); ++i) d[i] = {std::cos(degrees[i] * kPi / 180), std::sin(degrees[i] * kPi / 180)};
        return d;
      }();
      for (const auto& [cx, cy] : dirs) {
        const float d = SegmentDistance(x, y, cx * kR * 0.9f, cy * kR * 0.9f, cx * kR * 1.38f, cy * kR * 1.38f);
        const float along = (x * cx + y * cy) / kR;
        if (d < 0.07f * kR * (1.45f - along) * 1.6f) return Color(0.9f, 0.97f, 1, 1);
      }
      return none;
    }
    case SkinExtra::Bolts: {
      if (!back) return none;
      static const auto dirs = [] {
        std::array<std::array<float, 2>, 8> d{};
        for (size_t i = 0; i < d.size(); ++i) {
          const float a = 2 * kPi * (float(i) + 0.5f) / 8;
          d[i] = {std::cos(a), std::sin(a)};
        }
        return d;
      }();
      for (const auto& [cx, cy] : dirs) {
        if (SegmentDistance(x, y, cx * kR, cy * kR, cx * kR * 1.3f, cy * kR * 1.3f) < 0.05f * kR)
          return Color(0.8f, 0.58f, 1, 1);
      }
      return none;
    }
    case SkinExtra::Sprout: {
      if (!back) return none;
      const Color leaf{0.47f, 0.86f, 0.27f, 1}, stem{0.27f, 0.55f, 0.16f, 1};
      if (std::abs(x) < 0.05f * kR && y > 0.9f * kR && y < 1.2f * kR) return stem;
      if (InEllipse(x, y, 0.34f * kR, 1.22f * kR, 0.38f * kR, 0.13f * kR, 0.5f)) return leaf;
      if (InEllipse(x, y, -0.28f * kR, 1.2f * kR, 0.3f * kR, 0.11f * kR, -0.45f)) return leaf;
      return none;
    }
    case SkinExtra::Rings:
    case SkinExtra::GlowRing: {
      const bool metal = l.extra == SkinExtra::Rings;
      bool nearHalf = false;
      const Color ring = metal ? Color(0.9f, 0.69f, 0.36f, 1) : Color(1, 0.85f, 0.98f, 0.95f);
      if (OnRing(x, y, 1.5f * kR, 0.42f * kR, 0.12f * kR, metal ? 0.35f : -0.3f, nearHalf) && nearHalf != back)
        return ring;
      if (metal && OnRing(x, y, 1.25f * kR, 0.5f * kR, 0.09f * kR, -1.1f, nearHalf) && nearHalf != back)
        return Scale(ring, 0.85f);
      return none;
    }
    case SkinExtra::SpiritTail: {
      if (!back) return none;
      const float puffs[][3] = {{-0.92f, 0.05f, 0.3f}, {-1.3f, 0.14f, 0.18f}, {-1.52f, 0.22f, 0.1f}};
      for (const auto& p : puffs)
        if (InEllipse(x, y, p[0] * kR, p[1] * kR, p[2] * 2 * kR, p[2] * 2 * kR, 0)) return Color(0.9f, 0.95f, 1, 0.45f);
      return none;
    }
    case SkinExtra::Halo: {
      const float r = std::sqrt(x * x + y * y) / kR;
      if (!back) {
        if (InEllipse(x, y, 0.96f * kR, 0.84f * kR, 0.14f * kR, 0.14f * kR, 0)) return Color(1, 0.88f, 0.98f, 1);
        return none;
      }
      if (r > 1 && r < 1.3f) return Color(0.86f, 0.47f, 1, 0.7f * (1 - (r - 1) / 0.3f));
      return none;
    }
    case SkinExtra::Crest: {
      if (!back) return none;
      const Color colours[] = {{1, 0.84f, 0.24f, 1}, {1, 0.51f, 0.12f, 1}, {0.86f, 0.12f, 0.12f, 1}};
      // Swept back from the crown, as the feathers stream behind the ball in play.
      const float angles[] = {1.75f, 2.2f, 2.65f};
      for (int i = 0; i < 3; ++i) {
        const float a = angles[i];
        const float cx = std::cos(a) * 1.0f * kR, cy = std::sin(a) * 1.0f * kR;
        if (InEllipse(x, y, cx, cy, 0.5f * kR, 0.12f * kR, a - 0.35f)) return colours[i];
      }
      return none;
    }
  }
  return none;
}

// The lit ball at (x, y), or transparent off the disc.
Color BallAt(const SkinLook& l, float x, float y) {
  const float r2 = (x * x + y * y) / (kR * kR);
  if (r2 > 1) return {0, 0, 0, 0};
  const V3 n{x / kR, y / kR, std::sqrt(1 - r2)};
  return ShadeBall(l, n, 0.6f);
}

// One sample: the parts behind, the ball (shaded once per pixel, in `ball`), its dark
// edge like the outline it wears in play, and the parts in front.
Color Sample(const SkinLook& l, float x, float y, Color ball) {
  const float r2 = (x * x + y * y) / (kR * kR);
  // What is behind an opaque ball never shows.
  Color c = r2 <= 1 && ball.a >= 1 ? Color(0, 0, 0, 0) : ExtraAt(l, x, y, true);
  if (r2 <= 1) {
    c = Over(c, ball);
    if (r2 > 0.93f) c = Over(c, Color(0.08f, 0.08f, 0.12f, 0.55f));
  }
  return Over(c, ExtraAt(l, x, y, false));
}

// The padlock of a locked cell, in half-sides: white body, shackle and a dark keyhole.
Color LockAt(float x, float y) {
  const Color none{0, 0, 0, 0};
  const float bx = std::abs(x), by = y + 0.12f;
  const bool body = bx < 0.26f && by > -0.2f && by < 0.12f;
  const float sy = y - 0.0f, r = std::sqrt(x * x + sy * sy);
  const bool shackle = sy > -0.02f && r > 0.12f && r < 0.2f;
  if (body) {
    const float kx = x, ky = by + 0.05f;
    if (kx * kx + ky * ky < 0.045f * 0.045f || (std::abs(kx) < 0.02f && ky < 0 && ky > -0.12f))
      return Color(0.15f, 0.13f, 0.2f, 1);
    return Color(1, 1, 1, 1);
  }
  if (shackle) return Color(0.92f, 0.92f, 0.96f, 1);
  // A soft shadow under the lock.
  if (bx < 0.3f && by > -0.26f && by < 0.18f) return Color(0, 0, 0, 0.35f);
  return none;
}

Color Locked(Color c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // Greyed and dimmed, but still showing what the skin is.
  Color d = Mix(c, Color(grey, grey, grey, c.a), 0.6f);
  return Scale(d, 0.62f).WithAlpha(c.a);
}

uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255)); }

std::atomic<int>& DrawnCount() {
  static std::atomic<int> drawn{0};
  return drawn;
}

// Every portrait drawn ahead, in SkinLooks() order, opened then locked. It waits out the
// start (the first frames and the game scene's build want the cores; nobody can open the
// store that soon) and stops early, with what it has, once `cancelled` reads true.
using Prepared = std::vector<std::vector<uint8_t>>;
Prepared DrawAll(const std::atomic<bool>* cancelled) {
  Prepared all;
  for (int i = 0; i < 30 && !cancelled->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (const SkinLook& look : SkinLooks())
    for (bool locked : {false, true}) {
      if (cancelled->load()) return all;
      DrawSkinPortrait(look, locked, kSkinPortraitSize, all.emplace_back());
    }
  return all;
}

// The preparation whose pictures the store takes, if one lives.
std::mutex preparedLock;
std::shared_future<Prepared>* prepared = nullptr;

// The prepared pixels of a portrait, when the helper thread has finished; else null.
const std::vector<uint8_t>* PreparedPixels(size_t slot) {
  std::lock_guard<std::mutex> guard(preparedLock);
  if (!prepared || !prepared->valid()) return nullptr;
  if (prepared->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
  const Prepared& all = prepared->get();
  return slot < all.size() ? &all[slot] : nullptr;
}

}  // namespace

void DrawSkinPortrait(const SkinLook& look, bool locked, int side, std::vector<uint8_t>& rgba) {
  side = std::max(side, 1);
  rgba.assign(size_t(side) * size_t(side) * 4, 0);
  for (int py = 0; py < side; ++py)
    for (int px = 0; px < side; ++px) {
      // Half-sides from the centre, y up; the ball sits a little low so crests fit. The
      // ball is shaded once per pixel, at its centre (or, on the rim, at the nearest point
      // inside): the shapes are sampled 2 x 2, the pattern needs no more.
      const float cx = ((float(px) + 0.5f) / float(side)) * 2 - 1;
      const float cy = 1 - ((float(py) + 0.5f) / float(side)) * 2 + 0.06f;
      const float rc = std::sqrt(cx * cx + cy * cy);
      const float pull = rc > kR * 0.995f ? kR * 0.995f / rc : 1.0f;
      const Color ball = rc < kR * 1.05f ? BallAt(look, cx * pull, cy * pull) : Color(0, 0, 0, 0);
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) {
          const float x = ((float(px) + 0.25f + 0.5f * float(sx)) / float(side)) * 2 - 1;
          const float y = 1 - ((float(py) + 0.25f + 0.5f * float(sy)) / float(side)) * 2 + 0.06f;
          Color c = Sample(look, x, y, ball);
          if (locked) c = Over(Locked(c), LockAt(x, y + 0.06f));
          // Sum premultiplied so edges against transparency don't darken.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      uint8_t* o = &rgba[(size_t(py) * size_t(side) + size_t(px)) * 4];
      if (a > 0) {
        o[0] = ToByte(r / a);
        o[1] = ToByte(g / a);
        o[2] = ToByte(b / a);
      }
      o[3] = ToByte(a / 4);
    }
  ++DrawnCount();
}

engine::Sprite SkinPortrait(const SkinLook& look, bool locked) {
  // Small pages: the two dozen portraits fill three 512 x 512 pages at most.
  static engine::TextureAtlas atlas(1024, 512);
  static std::array<engine::Sprite, 2 * 16> made{};
  const std::span<const SkinLook> looks = SkinLooks();
  const size_t index = size_t(&look - looks.data());
  const bool known = index < looks.size() && index < made.size() / 2;
  engine::Sprite* cached = known ? &made[index * 2 + (locked ? 1 : 0)] : nullptr;
  if (cached && *cached) return *cached;
  std::vector<uint8_t> pixels;
  const std::vector<uint8_t>* ready = known ? PreparedPixels(index * 2 + (locked ? 1 : 0)) : nullptr;
  if (!ready) {
    DrawSkinPortrait(look, locked, kSkinPortraitSize, pixels);
    ready = &pixels;
  }
  const engine::AtlasSlot slot = atlas.Add(kSkinPortraitSize, kSkinPortraitSize, ready->data());
  engine::Sprite s;
  s.texture = slot.owner;
  s.uv = slot.uv;
  s.size = {float(kSkinPortraitSize), float(kSkinPortraitSize)};
  if (cached) *cached = s;
  return s;
}

int SkinPortraitsDrawn() { return DrawnCount().load(); }

struct SkinPortraitPreparation::Job {
  std::atomic<bool> cancelled{false};
  std::shared_future<Prepared> future;
};

SkinPortraitPreparation::SkinPortraitPreparation() : job_(std::make_unique<Job>()) {
  try {
    job_->future = std::async(std::launch::async, DrawAll, &job_->cancelled).share();
  } catch (const std::system_error&) {
    return;  // no thread to be had: the store draws each picture when it needs it
  }
  std::lock_guard<std::mutex> guard(preparedLock);
  if (!prepared) prepared = &job_->future;
}

void SkinPortraitPreparation::Wait() {
  if (job_->future.valid()) job_->future.wait();
}

SkinPortraitPreparation::~SkinPortraitPreparation() {
  {
    std::lock_guard<std::mutex> guard(preparedLock);
    if (prepared == &job_->future) prepared = nullptr;
  }
  job_->cancelled = true;  // a short run (or a quit) does not wait for pictures nobody will see
  if (job_->future.valid()) job_->future.wait();
}

}  // namespace game
