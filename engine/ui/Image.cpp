// Image: simple, sliced and filled geometry (radial fill as a triangle fan).
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

// Turns an image's sprite, rectangle and fill settings into textured quads or triangles for the
// draw context. Populate first resolves the sprite, fetching code-drawn shapes at their on-screen
// pixel size, and then takes one path: nine cells for a sliced sprite with a border, a single quad
// for a whole or straight-cut image, or a fan for a radial fill. Positions have y up while texture
// v runs down, so each path flips v when pairing the two. A graphic finds its canvas through its
// parents.
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  // Without a rectangle or a positive sprite size, nothing is changed.
  if (!rt || sprite.size.x <= 0 || sprite.size.y <= 0) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite.size.x / sprite.pixelsPerUnit);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite.size.y / sprite.pixelsPerUnit);
}

namespace {

// The sprite as drawn at this size: icons and rounded rectangles are fetched from the
// library at the pixel size they cover on screen.
Sprite Resolve(const Sprite& s, const Rect& r, const UIDrawContext& ctx) {
  // A sprite that has a texture is drawn as it is. Otherwise a corner radius wins over an icon,
  // and a sprite with neither comes back unchanged, without a texture.
  if (s.texture) return s;
  const float px = ctx.pixelScale();
  if (s.cornerRadius > 0) {
    Sprite out = SpriteLibrary::Get().RoundedRect(s.cornerRadius * px);
    // The bitmap's corner spans (border - 1) pixels; draw it as cornerRadius units.
    out.pixelsPerUnit = (out.border.x - 1.0f) / s.cornerRadius;
    return out;
  }
  if (s.icon != Icon::None) return SpriteLibrary::Get().Icon(s.icon, std::max(r.width, r.height) * px);
  return s;
}

// Shrinks one side and centres the result: a 200 x 100 sprite in a 100 x 100 rectangle becomes 100
// x 50, moved up by 25. Sizes that are not positive leave the rectangle as it was.
Rect FitAspect(const Rect& r, Vector2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float spriteAspect = size.x / size.y, rectAspect = r.width / r.height;
  if (spriteAspect > rectAspect) {
    const float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
  }
  const float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
}

// Pushes the direction out to the square with corners at ±1: 45 degrees gives (1, 1). The larger
// of |cos| and |sin| is at least about 0.707, so the division is well defined.
Vector2 OnSquare(float deg) {
  const float a = deg * Mathf::Deg2Rad;
  const float c = std::cos(a), s = std::sin(a);
  const float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

}  // namespace

void Image::Populate(UIDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Color c = drawColor();
  c.a *= ctx.alpha;
  if (c.a <= 0.0f) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Sprite s = Resolve(sprite, r, ctx);
  const Texture* tex = s.texture.get();
  const Rect uv = s.uv;

  // A sliced image whose sprite has no border falls through and is drawn as a single quad.
  if (type == Type::Sliced && s.hasBorder()) {
    const float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f;
    float L = s.border.x / ppu, B = s.border.y / ppu, R = s.border.z / ppu, T = s.border.w / ppu;
    // Borders wider than the rectangle shrink together so corners never overlap.
    if (L + R > r.width && L + R > 0) {
      // With L = R = 30 in a width of 40, k is 2/3 and each border becomes 20, leaving the middle
      // column empty.
      const float k = r.width / (L + R);
      L *= k;
      R *= k;
    }
    if (B + T > r.height && B + T > 0) {
      const float k = r.height / (B + T);
      B *= k;
      T *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + L, r.xMax() - R, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + B, r.yMax() - T, r.yMax()};
    const float sw = s.size.x > 0 ? s.size.x : 1, sh = s.size.y > 0 ? s.size.y : 1;
    // Uses the source border, not the shrunken one, so a narrow rectangle squeezes the corners
    // instead of cropping them.
    const float us[4] = {uv.x, uv.x + uv.width * (s.border.x / sw),
                         uv.x + uv.width * (1 - s.border.z / sw), uv.x + uv.width};
    // v runs top-down: the bottom row of the rectangle is the bottom of the region.
    const float vs[4] = {uv.y + uv.height, uv.y + uv.height * (1 - s.border.y / sh),
                         uv.y + uv.height * (s.border.w / sh), uv.y};
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix) {
        const Rect cell(xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]);
        if (cell.width <= 0 || cell.height <= 0) continue;
        // vs falls as iy rises, so the cell's upper edge gives the start of v and the height stays
        // positive.
        const Rect cellUv(us[ix], vs[iy + 1], us[ix + 1] - us[ix], vs[iy] - vs[iy + 1]);
        ctx.Quad(tex, cell, cellUv, c);
      }
    return;
  }

  if (preserveAspect && s) r = FitAspect(r, s.size);

  if (type != Type::Filled || fillAmount_ >= 1.0f) {
    ctx.Quad(tex, r, uv, c);
    return;
  }
  const float f = fillAmount_;
  if (f <= 0.0f) return;
  if (fillMethod == FillMethod::Horizontal) {
    const float w = r.width * f;
    const bool fromRight = fillOrigin == kOriginRight;
    const Rect part(fromRight ? r.xMax() - w : r.x, r.y, w, r.height);
    // Cuts the texture by the same fraction and on the same side as the rectangle, so the picture
    // is cropped, not squashed.
    const Rect partUv(fromRight ? uv.x + uv.width * (1 - f) : uv.x, uv.y, uv.width * f, uv.height);
    ctx.Quad(tex, part, partUv, c);
    return;
  }
  if (fillMethod == FillMethod::Vertical) {
    const float h = r.height * f;
    const bool fromTop = fillOrigin == kOriginTop;
    const Rect part(r.x, fromTop ? r.yMax() - h : r.y, r.width, h);
    // As v runs down, a fill from the bottom skips the upper part: with f = 0.25 it starts at 0.75
    // of the region's height.
    const Rect partUv(uv.x, fromTop ? uv.y : uv.y + uv.height * (1 - f), uv.width, uv.height * f);
    ctx.Quad(tex, part, partUv, c);
    return;
  }

  // Radial: a fan from the centre over the part of the rectangle's edge swept from the
  // origin direction. Angles are measured on the unit square, so a quarter fill covers a
  // quarter of any rectangle.
  static constexpr float kStart[4] = {-90, 0, 90, 180};
  // Angles grow counter-clockwise with y up, so a clockwise fill lowers them.
  const float dir = fillClockwise ? -1.0f : 1.0f;
  float a = kStart[std::clamp(fillOrigin, 0, 3)];
  float remaining = f * 360.0f;
  Vector2 pts[8];
  int n = 0;
  pts[n++] = OnSquare(a);
  // Walks from corner to corner of the square until the sweep is used up. Half a fill clockwise
  // from the top passes 90, 45 and -45 and stops at -90: four points, three triangles. As f is
  // below 1, five steps are enough, which stays within both arrays.
  for (int guard = 0; guard < 6; ++guard) {
    float d;
    if (dir > 0) {
      const float next = 45.0f + 90.0f * std::floor((a - 45.0f) / 90.0f + 1.0f);
      d = next - a;
    } else {
      const float next = 45.0f + 90.0f * std::ceil((a - 45.0f) / 90.0f - 1.0f);
      d = a - next;
    }
    // When the angle already sits on a corner, give or take rounding, the target is the next
    // corner, so no sliver is added.
    if (d < 1e-3f) d += 90.0f;
    if (remaining > d) {
      a += dir * d;
      remaining -= d;
      pts[n++] = OnSquare(a);
    } else {
      a += dir * remaining;
      pts[n++] = OnSquare(a);
      break;
    }
  }
  const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const Vector2 half{r.width * 0.5f, r.height * 0.5f};
  auto vertex = [&](Vector2 q) {
    Vertex2D v;
    v.position = {centre.x + q.x * half.x, centre.y + q.y * half.y};
    // Maps the square's -1 to 1 onto the texture region with v flipped, so the picture stays in
    // place while the fill uncovers it.
    v.uv = {uv.x + (q.x + 1) * 0.5f * uv.width, uv.y + (1 - (q.y + 1) * 0.5f) * uv.height};
    v.color = c;
    return v;
  };
  Vertex2D tris[3 * 7];
  int count = 0;
  for (int i = 0; i + 1 < n; ++i) {
    tris[count++] = vertex({0, 0});
    tris[count++] = vertex(pts[i]);
    tris[count++] = vertex(pts[i + 1]);
  }
  ctx.Triangles(tex, tris, count);
}

}  // namespace engine
