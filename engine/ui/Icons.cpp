// Icons: signed-distance shapes and their anti-aliased rasterising.
#include "engine/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Math.h"

namespace engine {

namespace {

// Draws icons and rounded rectangles by evaluating distance functions per pixel. The primitives
// return how far a point lies from an edge, negative inside, and the icon functions merge them
// with min and max into one distance. RasterizeIcon and RasterizeRoundedRect pass such functions
// to a Painter, whose Fill blends each shape over what earlier fills left, so the order of fills
// decides what is on top. Store comes last and turns the premultiplied floats into bytes. Each
// call builds its own Painter, so no pixels carry over from one image to the next.
struct V {
  float x, y;
};
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
inline V operator*(V a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(V a, V b) { return a.x * b.x + a.y * b.y; }
inline float Len(V a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// --- distance functions (negative inside) ------------------------------------------------
float Circle(V p, V c, float r) { return Len(p - c) - r; }
float RingSdf(V p, V c, float r, float halfWidth) { return std::fabs(Len(p - c) - r) - halfWidth; }
// `half` is the full half extent with the rounding included: the box is shrunk by `radius`,
// measured, then grown back by it. The radius must therefore not exceed the smaller half extent.
float Box(V p, V c, V half, float radius) {
  V q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  V m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  // Only one of the first two terms is non-zero: the length outside the shrunken box, or the
  // negative distance to its nearest side inside it.
  return Len(m) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
// Projects p onto the line and clamps to the ends, which gives round caps. a and b must differ,
// since their squared distance is a divisor.
float Segment(V p, V a, V b, float halfWidth) {
  V pa = p - a, ba = b - a;
  float h = Mathf::Clamp01(Dot(pa, ba) / Dot(ba, ba));
  return Len(pa - ba * h) - halfWidth;
}
// Keeps the smallest squared distance to an edge, so one square root at the end is enough. The
// sign comes from counting edge crossings, so either winding order and concave outlines work.
// Neighbouring points must differ.
float Polygon(V p, const V* v, int n) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    V e = v[j] - v[i], w = p - v[i];
    V b = w - e * Mathf::Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge that crosses the horizontal ray from p towards +x. The height
    // test includes the lower end of an edge and excludes the upper one, so a vertex shared by two
    // edges is not counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}
// An arc of a circle of radius r around c, centred on direction `angleDeg`, spanning
// halfAngleDeg either side, with the given half width and round ends.
float Arc(V p, V c, float r, float angleDeg, float halfAngleDeg, float halfWidth) {
  const float a = angleDeg * Mathf::Deg2Rad;
  V q = p - c;
  // Rotate so the arc's centre direction is +y.
  const float ca = std::cos(a - Mathf::PI * 0.5f), sa = std::sin(a - Mathf::PI * 0.5f);
  V r2{q.x * ca + q.y * sa, -q.x * sa + q.y * ca};
  // The arc is now symmetric about +y, so folding x leaves one half and one end to test.
  r2.x = std::fabs(r2.x);
  const float h = halfAngleDeg * Mathf::Deg2Rad;
  V sc{std::sin(h), std::cos(h)};
  // `sc` points at the arc's end. A point at a wider angle is measured to that end point, which
  // makes the round cap; the others are measured to the circle line.
  const float d = (sc.y * r2.x > sc.x * r2.y) ? Len(r2 - sc * r) : std::fabs(Len(r2) - r);
  return d - halfWidth;
}
// Turns counter-clockwise for positive degrees, as y points up.
V Rotate(V p, float deg) {
  const float a = deg * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}
// Ten points 36 degrees apart alternate between the outer and inner radius, starting with an outer
// one straight up at 90 degrees.
float Star(V p, V c, float outer, float inner, float rotationDeg = 0) {
  V pts[10];
  for (int i = 0; i < 10; ++i) {
    const float a = (90.0f + rotationDeg + 36.0f * float(i)) * Mathf::Deg2Rad;
    const float r = (i % 2 == 0) ? outer : inner;
    pts[i] = {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
  }
  return Polygon(p, pts, 10);
}
// Min and max keep the sign right, but away from the edges the result may differ from the true
// distance. Fill clamps everything beyond half a pixel, so mainly the values near an edge count.
inline float Union(float a, float b) { return std::min(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float Intersect(float a, float b) { return std::max(a, b); }

struct Rgba {
  float r, g, b, a;
};

// Paints layers over a transparent image, in premultiplied floats.
class Painter {
 public:
  // Zeros mean fully transparent. The sizes are widened before multiplying so that the product is
  // not computed in int.
  Painter(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h) * 4, 0.0f) {}
  // Unit coordinates: the longer side spans [-1, 1].
  template <class F> void Fill(F&& sdf, Rgba c) {
    const float s = 2.0f / float(std::max(w_, h_));  // units per pixel
    const float ox = float(w_) * 0.5f, oy = float(h_) * 0.5f;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        // Samples the pixel centre and flips y, because row 0 is the top of the image. In a 4 x 4
        // image s is 0.5, so pixel (0, 0) samples (-0.75, 0.75).
        V p{(float(x) + 0.5f - ox) * s, (oy - float(y) - 0.5f) * s};
        // sdf / s is the distance in pixels: coverage is 1 from half a pixel inside, 0.5 on the
        // edge and 0 from half a pixel outside. The colour's alpha scales it here, so the blend
        // below must not apply it again.
        const float cov = Mathf::Clamp01(0.5f - sdf(p) / s) * c.a;
        if (cov <= 0) continue;
        float* d = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
        d[0] = c.r * cov + d[0] * (1 - cov);
        d[1] = c.g * cov + d[1] * (1 - cov);
        d[2] = c.b * cov + d[2] * (1 - cov);
        d[3] = cov + d[3] * (1 - cov);
      }
  }
  // Divides the colour by alpha, as the output is not premultiplied. Where alpha is 0 there is
  // nothing to divide, and white is written instead of black, so averaging neighbouring pixels
  // does not darken a white edge.
  void Store(std::vector<uint8_t>& out) const {
    out.resize(size_t(w_) * size_t(h_) * 4);
    for (size_t i = 0; i < size_t(w_) * size_t(h_); ++i) {
      const float a = px_[i * 4 + 3];
      // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
      const auto ch = [](float v) { return uint8_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
      out[i * 4 + 0] = a > 0 ? ch(px_[i * 4 + 0] / a) : 255;
      out[i * 4 + 1] = a > 0 ? ch(px_[i * 4 + 1] / a) : 255;
      out[i * 4 + 2] = a > 0 ? ch(px_[i * 4 + 2] / a) : 255;
      out[i * 4 + 3] = ch(a);
    }
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

constexpr Rgba kWhite{1, 1, 1, 1};

// Takes 0xRRGGBB and ignores the top byte: 0xF5C13C gives 245, 193 and 60, each over 255.
Rgba Hex(uint32_t rgb, float a = 1) {
  return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
          float(rgb & 0xff) / 255.0f, a};
}

float GearSdf(V p) {
  float d = Circle(p, {0, 0}, 0.62f);
  for (int k = 0; k < 8; ++k) {
    // Turning the point back by 45k degrees has the effect of turning the tooth forward by as
    // much, so one upright box serves for all eight. It spans y 0.52 to 0.92 and so overlaps the
    // disc of radius 0.62.
    V q = Rotate(p, -45.0f * float(k));
    d = Union(d, Box(q, {0, 0.72f}, {0.15f, 0.2f}, 0.05f));
  }
  return Subtract(d, Circle(p, {0, 0}, 0.27f));
}

float TrophySdf(V p) {
  // The second term is negative below y = 0.32, so only the lower half of the circle stays. The
  // box for the top starts at 0.31, overlapping the cut so no seam shows.
  float bowl = Intersect(Circle(p, {0, 0.32f}, 0.52f), p.y - 0.32f);
  float top = Box(p, {0, 0.58f}, {0.52f, 0.27f}, 0.03f);
  float cup = Union(bowl, top);
  float handles = Union(RingSdf(p, {-0.52f, 0.5f}, 0.22f, 0.065f), RingSdf(p, {0.52f, 0.5f}, 0.22f, 0.065f));
  // Cuts away the ring parts with |x| below 0.5, so the handles only stand out at the sides.
  handles = Subtract(handles, Box(p, {0, 0.45f}, {0.5f, 0.5f}, 0));
  float stem = Box(p, {0, -0.32f}, {0.09f, 0.2f}, 0.02f);
  float neck = Box(p, {0, -0.52f}, {0.22f, 0.07f}, 0.03f);
  float base = Box(p, {0, -0.73f}, {0.42f, 0.11f}, 0.04f);
  return Union(Union(cup, handles), Union(stem, Union(neck, base)));
}

float MedalSdf(V p) {
  const V left[4] = {{-0.52f, 0.95f}, {-0.2f, 0.95f}, {0.12f, 0.1f}, {-0.2f, 0.1f}};
  const V right[4] = {{0.2f, 0.95f}, {0.52f, 0.95f}, {0.2f, 0.1f}, {-0.12f, 0.1f}};
  float ribbon = Union(Polygon(p, left, 4), Polygon(p, right, 4));
  // Cuts the ribbon with a circle 0.1 larger than the disc, leaving a clear gap around it. This
  // must happen before the union, or the cut would remove the disc too.
  ribbon = Subtract(ribbon, Circle(p, {0, -0.32f}, 0.62f));
  float disc = Circle(p, {0, -0.32f}, 0.52f);
  disc = Subtract(disc, RingSdf(p, {0, -0.32f}, 0.4f, 0.035f));
  disc = Subtract(disc, Star(p, {0, -0.32f}, 0.27f, 0.11f));
  return Union(ribbon, disc);
}

float CartSdf(V p) {
  const V basket[4] = {{-0.58f, 0.48f}, {0.86f, 0.48f}, {0.66f, -0.16f}, {-0.42f, -0.16f}};
  // Subtracting a constant from a distance grows the shape by that much and rounds its corners.
  float d = Polygon(p, basket, 4) - 0.02f;
  const float w = 0.065f;
  d = Union(d, Segment(p, {-0.95f, 0.72f}, {-0.7f, 0.72f}, w));
  d = Union(d, Segment(p, {-0.7f, 0.72f}, {-0.44f, -0.38f}, w));
  d = Union(d, Segment(p, {-0.44f, -0.38f}, {0.7f, -0.38f}, w));
  d = Union(d, Circle(p, {-0.3f, -0.66f}, 0.14f));
  d = Union(d, Circle(p, {0.52f, -0.66f}, 0.14f));
  return d;
}

float HomeSdf(V p) {
  const V roof[3] = {{-0.95f, 0.02f}, {0.0f, 0.9f}, {0.95f, 0.02f}};
  float d = Polygon(p, roof, 3) - 0.03f;
  d = Union(d, Box(p, {0, -0.42f}, {0.62f, 0.5f}, 0.04f));
  d = Union(d, Box(p, {0.52f, 0.58f}, {0.1f, 0.22f}, 0.02f));
  // The door spans y -0.93 to -0.27, just past the wall's lower edge at -0.92, so it opens through
  // the bottom.
  d = Subtract(d, Box(p, {0, -0.6f}, {0.17f, 0.33f}, 0.05f));
  return d;
}

float PlaySdf(V p) {
  const V tri[3] = {{-0.42f, 0.68f}, {0.74f, 0.0f}, {-0.42f, -0.68f}};
  return Polygon(p, tri, 3) - 0.08f;
}

float SpeakerSdf(V p) {
  float d = Box(p, {-0.62f, 0}, {0.17f, 0.24f}, 0.04f);
  const V cone[4] = {{-0.5f, 0.24f}, {-0.02f, 0.66f}, {-0.02f, -0.66f}, {-0.5f, -0.24f}};
  d = Union(d, Polygon(p, cone, 4) - 0.02f);
  // Both waves are centred on direction 0, which is +x, and open 42 degrees to either side.
  d = Union(d, Arc(p, {-0.05f, 0}, 0.38f, 0, 42, 0.065f));
  d = Union(d, Arc(p, {-0.05f, 0}, 0.7f, 0, 42, 0.065f));
  return d;
}

float VibrationSdf(V p) {
  float phone = Box(p, {0, 0}, {0.3f, 0.62f}, 0.1f);
  // Removing the screen leaves a frame 0.1 wide at the sides, 0.15 at the top and 0.21 at the
  // bottom.
  phone = Subtract(phone, Box(p, {0, 0.03f}, {0.2f, 0.44f}, 0.03f));
  float d = phone;
  const float w = 0.06f;
  for (float side : {-1.0f, 1.0f}) {
    d = Union(d, Segment(p, {side * 0.52f, 0.3f}, {side * 0.52f, -0.3f}, w));
    d = Union(d, Segment(p, {side * 0.76f, 0.18f}, {side * 0.76f, -0.18f}, w));
  }
  return d;
}

float BellSdf(V p) {
  float dome = Circle(p, {0, 0.22f}, 0.42f);
  // The flare starts at x = -0.42 and 0.42 on y = 0.22, exactly the widest line of the dome, so
  // the two outlines meet without a step.
  const V flare[4] = {{-0.42f, 0.22f}, {0.42f, 0.22f}, {0.64f, -0.42f}, {-0.64f, -0.42f}};
  float d = Union(dome, Polygon(p, flare, 4));
  d = Union(d, Box(p, {0, -0.47f}, {0.74f, 0.08f}, 0.06f));
  d = Union(d, Circle(p, {0, -0.7f}, 0.14f));
  d = Union(d, Circle(p, {0, 0.72f}, 0.1f));
  return d;
}

float VideoSdf(V p) {
  float d = Box(p, {-0.18f, 0}, {0.6f, 0.44f}, 0.12f);
  const V lens[4] = {{0.5f, 0.14f}, {0.95f, 0.46f}, {0.95f, -0.46f}, {0.5f, -0.14f}};
  return Union(d, Polygon(p, lens, 4) - 0.02f);
}

float PadlockSdf(V p) {
  // A shackle (the upper half of a ring with two legs) over a rounded body with a keyhole.
  float shackle = Intersect(RingSdf(p, {0, 0.28f}, 0.36f, 0.1f), -(p.y - 0.28f));
  // Each leg is as wide as the ring's band and spans y 0.02 to 0.30, overlapping both the cut ring
  // at 0.28 and the body, whose top is at 0.14.
  shackle = Union(shackle, Box(p, {-0.36f, 0.16f}, {0.1f, 0.14f}, 0));
  shackle = Union(shackle, Box(p, {0.36f, 0.16f}, {0.1f, 0.14f}, 0));
  float body = Box(p, {0, -0.36f}, {0.62f, 0.5f}, 0.12f);
  float hole = Union(Circle(p, {0, -0.26f}, 0.12f), Box(p, {0, -0.46f}, {0.05f, 0.16f}, 0.02f));
  return Union(shackle, Subtract(body, hole));
}

float GlobeSdf(V p) {
  // The outline, the meridian's ellipse, the axis, the equator and two parallels.
  const float w = 0.065f, r = 0.84f;
  float d = RingSdf(p, {0, 0}, r, w);
  // Scales the ellipse to a unit circle, then multiplies by the shorter half axis to return to a
  // length. This approximates the distance and is exact along the equator.
  const float meridian = (Len(V{p.x / 0.4f, p.y / r}) - 1.0f) * 0.4f;
  d = Union(d, std::fabs(meridian) - w);
  d = Union(d, Segment(p, {0, r}, {0, -r}, w));
  d = Union(d, Segment(p, {-r, 0}, {r, 0}, w));
  for (float y : {0.44f, -0.44f}) {
    // Half the chord at this height, so the parallel ends on the outline: sqrt(0.84² - 0.44²) is
    // about 0.716.
    const float half = std::sqrt(r * r - y * y);
    d = Union(d, Segment(p, {-half, y}, {half, y}, w));
  }
  return d;
}

float HeadsetSdf(V p) {
  // A band over the head, two ear cups and a microphone on a boom from the right cup.
  float d = Arc(p, {0, 0.0f}, 0.7f, 90, 72, 0.08f);
  for (float side : {-1.0f, 1.0f}) d = Union(d, Box(p, {side * 0.68f, -0.2f}, {0.16f, 0.28f}, 0.1f));
  // The boom runs from -32 down to -108 degrees, ending near (0.10, -0.72), where the microphone's
  // circle sits.
  d = Union(d, Arc(p, {0.24f, -0.3f}, 0.44f, -70, 38, 0.05f));
  d = Union(d, Circle(p, {0.1f, -0.72f}, 0.11f));
  return d;
}

float EnergySdf(V p) {
  const V bolt[6] = {{0.18f, 0.95f}, {-0.56f, -0.1f}, {-0.04f, -0.1f},
                     {-0.2f, -0.95f}, {0.56f, 0.16f}, {0.04f, 0.16f}};
  return Polygon(p, bolt, 6) - 0.02f;
}

}  // namespace

// The names must stand in the order of the Icon enum; the assertion checks their number but not
// their order. Values from Count up give "none".
const char* IconName(Icon icon) {
  static const char* kNames[] = {"none",  "circle", "ring",   "rounded_rect", "coin",
                                 "energy_bolt", "gear", "trophy", "medal", "cart",
                                 "home",  "play",   "speaker", "vibration", "bell",
                                 "video", "close",  "check",  "star", "padlock", "globe", "headset"};
  static_assert(sizeof(kNames) / sizeof(kNames[0]) == size_t(Icon::Count));
  return icon < Icon::Count ? kNames[size_t(icon)] : "none";
}

// Starts at 1, so "none" is not found and returns false. The match is exact, and `out` is left
// untouched on failure.
bool IconFromName(std::string_view name, Icon& out) {
  for (int i = 1; i < int(Icon::Count); ++i)
    if (name == IconName(Icon(i))) {
      out = Icon(i);
      return true;
    }
  return false;
}

// Sizes below 1 are raised to 1. None and Count paint nothing but still store a fully transparent
// image of the requested size.
void RasterizeIcon(Icon icon, int size, std::vector<uint8_t>& rgba) {
  size = std::max(1, size);
  Painter pt(size, size);
  switch (icon) {
    case Icon::None: break;
    case Icon::Circle: pt.Fill([](V p) { return Circle(p, {0, 0}, 0.94f); }, kWhite); break;
    case Icon::Ring: pt.Fill([](V p) { return RingSdf(p, {0, 0}, 0.82f, 0.12f); }, kWhite); break;
    case Icon::RoundedRect:
      pt.Fill([](V p) { return Box(p, {0, 0}, {0.94f, 0.94f}, 0.34f); }, kWhite);
      break;
    case Icon::Coin:
      pt.Fill([](V p) { return Circle(p, {0, 0}, 0.94f); }, Hex(0xB9780F));
      // The face is smaller than the rim and shifted up by 0.03, so the dark rim shows 0.05 wide
      // at the top and 0.11 at the bottom, like a thick edge.
      pt.Fill([](V p) { return Circle(p, {0, 0.03f}, 0.86f); }, Hex(0xF5C13C));
      pt.Fill([](V p) { return RingSdf(p, {0, 0.03f}, 0.66f, 0.045f); }, Hex(0xC98A17));
      pt.Fill([](V p) { return Star(p, {0, 0.02f}, 0.44f, 0.19f); }, Hex(0xFFE38A));
      pt.Fill([](V p) { return Arc(p, {0, 0.03f}, 0.76f, 125, 30, 0.05f); }, Hex(0xFFF4C8, 0.8f));
      break;
    case Icon::EnergyBolt: pt.Fill(EnergySdf, kWhite); break;
    case Icon::Gear: pt.Fill(GearSdf, kWhite); break;
    case Icon::Trophy: pt.Fill(TrophySdf, kWhite); break;
    case Icon::Medal: pt.Fill(MedalSdf, kWhite); break;
    case Icon::Cart: pt.Fill(CartSdf, kWhite); break;
    case Icon::Home: pt.Fill(HomeSdf, kWhite); break;
    case Icon::Play: pt.Fill(PlaySdf, kWhite); break;
    case Icon::Speaker: pt.Fill(SpeakerSdf, kWhite); break;
    case Icon::Vibration: pt.Fill(VibrationSdf, kWhite); break;
    case Icon::Bell: pt.Fill(BellSdf, kWhite); break;
    case Icon::Video: pt.Fill(VideoSdf, kWhite); break;
    case Icon::Close:
      pt.Fill([](V p) {
        return Union(Segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.14f),
                     Segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.14f));
      }, kWhite);
      break;
    case Icon::Check:
      pt.Fill([](V p) {
        // Both strokes share the point (-0.2, -0.5), where their round caps form the joint.
        return Union(Segment(p, {-0.66f, 0.02f}, {-0.2f, -0.5f}, 0.14f),
                     Segment(p, {-0.2f, -0.5f}, {0.72f, 0.58f}, 0.14f));
      }, kWhite);
      break;
    // A star's upper point reaches further from its centre than its lower ones do; the shift down
    // makes the margins more even.
    case Icon::Star: pt.Fill([](V p) { return Star(p, {0, -0.06f}, 0.95f, 0.4f) ; }, kWhite); break;
    case Icon::Padlock: pt.Fill(PadlockSdf, kWhite); break;
    case Icon::Globe: pt.Fill(GlobeSdf, kWhite); break;
    case Icon::Headset: pt.Fill(HeadsetSdf, kWhite); break;
    case Icon::Count: break;
  }
  pt.Store(rgba);
}

void RasterizeRoundedRect(int w, int h, float radius, std::vector<uint8_t>& rgba,
                          float strokeWidth) {
  w = std::max(1, w);
  h = std::max(1, h);
  Painter pt(w, h);
  // Work in pixels: the painter's unit is 2 / max(w, h) pixels.
  const float unit = 2.0f / float(std::max(w, h));
  const V half{float(w) * 0.5f * unit, float(h) * 0.5f * unit};
  // Limits the radius to half the shorter side, so an oversized value gives a pill or a circle.
  const float r = std::min(radius * unit, std::min(half.x, half.y));
  const float stroke = strokeWidth * unit;
  // Keep half a pixel inside the image so the edge is anti-aliased, not cut.
  const V inner{half.x - 0.5f * unit, half.y - 0.5f * unit};
  pt.Fill([&](V p) {
    float d = Box(p, {0, 0}, inner, std::min(r, std::min(inner.x, inner.y)));
    // Turns the filled shape into a band lying wholly inside the outline. With a stroke of 4
    // pixels, d = 0 and d = -4 both give 0, the two edges, and d = -2 gives -2, the middle.
    return stroke > 0 ? std::fabs(d + stroke * 0.5f) - stroke * 0.5f : d;
  }, kWhite);
  pt.Store(rgba);
}

}  // namespace engine
