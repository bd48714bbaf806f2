// Text: cached layout and quad submission of a label.
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

void Text::SetText(std::string_view value) {
  if (text_ == value) return;
  text_ = value;
  ++version_;
}

// The setters below only store: EnsureLayout compares the settings they feed with those of
// the last layout, so a change that alters the layout is seen there, and one that doesn't
// (the vertical part of the alignment) costs no new layout.
void Text::SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }

void Text::SetFontStyle(FontStyle style) { style_ = style; }

void Text::SetAlignment(TextAnchor a) { alignment_ = a; }

void Text::SetLineSpacing(float s) { lineSpacing_ = s; }

void Text::SetHorizontalOverflow(Overflow o) { overflow_ = o; }

void Text::SetLanguage(TextLanguage l) { language_ = l; }

void Text::SetOutlineSize(float size) { outlineSize_ = size < 0 ? 0 : size; }

float Text::CanvasScale() const {
  const Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

TextSettings Text::SettingsFor(float scale) const {
  TextSettings s;
  s.style = style_;
  s.pixelSize = std::max(1, int(std::lround(float(fontSize_) * scale)));
  s.outline = outlineSize_ > 0 ? std::max(1, int(std::lround(outlineSize_ * scale))) : 0;
  s.lineSpacing = lineSpacing_;
  // A label without a language of its own draws Han characters in the library's default
  // language: keeping the resolved language in the settings lays it out again when the
  // player picks another language, though its text may stay the same.
  s.language = language_ == TextLanguage::Default ? FontLibrary::Get().defaultLanguage() : language_;
  const int col = int(alignment_) % 3;
  s.alignX = col == 0 ? 0.0f : (col == 1 ? 0.5f : 1.0f);
  if (overflow_ == Overflow::Wrap) {
    const RectTransform* rt = rectTransform();
    s.wrapWidth = rt ? std::max(1.0f, rt->rect().width * scale) : 0.0f;
  }
  return s;
}

void Text::EnsureLayout(float scale, bool rasterize) {
  const TextSettings s = SettingsFor(scale);
  if (builtVersion_ == version_ && builtScale_ == scale && built_ == s &&
      (layout_.rasterized() || !rasterize))
    return;
  layout_.Build(text_, s, rasterize);
  built_ = s;
  builtScale_ = scale;
  builtVersion_ = version_;
  ++layoutCount_;
}

Vector2 Text::preferredSize() {
  const float scale = CanvasScale();
  EnsureLayout(scale, false);
  return {layout_.width() / scale, layout_.height() / scale};
}

int Text::missingGlyphCount() {
  EnsureLayout(CanvasScale(), false);
  return layout_.missingGlyphs();
}

void Text::Populate(UIDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text_.empty()) return;
  Color c = drawColor();
  c.a *= ctx.alpha;
  if (c.a <= 0.0f) return;
  const float scale = ctx.scaleFactor > 0 ? ctx.scaleFactor : 1.0f;
  EnsureLayout(scale, true);

  const Rect r = rt->rect();
  const float u = 1.0f / scale;  // canvas units per raster pixel
  const float bw = layout_.width() * u, bh = layout_.height() * u;
  const int col = int(alignment_) % 3, row = int(alignment_) / 3;
  const float ax = col == 0 ? 0.0f : (col == 1 ? 0.5f : 1.0f);
  const float ay = row == 0 ? 0.0f : (row == 1 ? 0.5f : 1.0f);
  float x0 = r.x + (r.width - bw) * ax;
  float top = r.yMax() - (r.height - bh) * ay;
  // Unrotated text lands on whole screen pixels, so glyph texels map 1:1.
  if (ctx.axisAligned()) {
    const float ps = ctx.pixelScale();
    if (ps > 0) {
      const Vector2 w = ctx.ToWorld({x0, top});
      x0 += (std::round(w.x) - w.x) / ps;
      top += (std::round(w.y) - w.y) / ps;
    }
  }
  auto submit = [&](const TextQuad& q, Color color) {
    const float h = q.h * u;
    ctx.Quad(q.texture, Rect(x0 + q.x * u, top - q.y * u - h, q.w * u, h), q.uv, color);
  };
  if (!layout_.outlineQuads().empty()) {
    Color oc = outlineColor;
    oc.a *= c.a;
    for (const TextQuad& q : layout_.outlineQuads()) submit(q, oc);
  }
  for (const TextQuad& q : layout_.quads()) submit(q, c);
}

}  // namespace engine
