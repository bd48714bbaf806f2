// GlyphCache: SDL_ttf rasterising into the text atlas, with cropping and placement.
#include "engine/ui/GlyphCache.h"

#include <SDL_ttf.h>

#include <algorithm>

#include "engine/render/Texture.h"
#include "engine/ui/TextScript.h"

namespace engine {

// Measures text and turns glyphs or whole shaped runs into white, alpha-only atlas bitmaps, each
// kept under a key that includes its font. Glyph and Run work in two stages: the first lookup
// stores metrics, and the first call with rasterize set renders and passes the surface through
// Rasterize into the atlas. All of them borrow the font FontLibrary shares between sizes and
// outlines, so each asks for it immediately before using it. Nothing here erases an entry, so the
// pointers handed out survive later insertions.
GlyphCache& GlyphCache::Get() {
  static GlyphCache cache;
  return cache;
}

size_t GlyphCache::runCount() const {
  size_t n = 0;
  for (const auto& [key, map] : runs_) n += map.size();
  return n;
}

// Line metrics ignore the outline, hence the key with outline 0. The values are copied out of the
// shared font, which may be set to another size by the next request.
GlyphCache::LineMetrics GlyphCache::Metrics(FontFace face, FontStyle style, int pixelSize) {
  const uint32_t key = FontLibrary::FontKey(face, style, pixelSize, 0);
  auto it = metrics_.find(key);
  if (it != metrics_.end()) return it->second;
  LineMetrics m;
  if (TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize)) {
    m.ascent = TTF_FontAscent(f);
    m.descent = TTF_FontDescent(f);
    m.lineSkip = TTF_FontLineSkip(f);
  } else {
    m.ascent = pixelSize;
    m.descent = -pixelSize / 4;
    m.lineSkip = pixelSize + pixelSize / 4;
  }
  metrics_.emplace(key, m);
  return m;
}

int GlyphCache::Kerning(FontFace face, FontStyle style, int pixelSize, char32_t left,
                        char32_t right) {
  // The font key without outline takes 16 bits, each character 21.
  const uint64_t key = (uint64_t(FontLibrary::FontKey(face, style, pixelSize, 0)) << 42) |
                       (uint64_t(left & 0x1FFFFF) << 21) | uint64_t(right & 0x1FFFFF);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize);
  // A missing font yields 0, and that result is cached too.
  const int k = f ? TTF_GetFontKerningSizeGlyphs32(f, uint32_t(left), uint32_t(right)) : 0;
  kerning_.emplace(key, k);
  return k;
}

// Crops the surface to its visible pixels, copies them (white, alpha = coverage) into the
// atlas and records where the crop sits relative to (originX, originY) of the surface.
bool GlyphCache::Rasterize(SDL_Surface* surface, GlyphBitmap& out, int originX, int originY) {
  if (!surface) return false;
  SDL_Surface* s = surface;
  SDL_Surface* converted = nullptr;
  // The scans below read alpha as the top byte of a 32-bit pixel, which holds only in this format.
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    s = converted;
    if (!s) return false;
  }
  SDL_LockSurface(s);
  // The box starts inverted, so a surface with no visible pixel leaves x1 below x0. The copy is
  // then skipped, the texture stays null and the call still succeeds.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    // Rows are stepped by pitch, since a surface may pad its rows beyond w * 4 bytes.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        size_t(y) * size_t(s->pitch));
    for (int x = 0; x < s->w; ++x)
      if (row[x] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  bool ok = true;
  if (x1 >= x0 && y1 >= y0) {
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // The scratch buffer is a member so its capacity is reused from one glyph to the next.
    scratch_.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(s->pixels) + size_t(y0 + y) * size_t(s->pitch));
      uint8_t* dst = scratch_.data() + size_t(y) * size_t(w) * 4;
      for (int x = 0; x < w; ++x) {
        dst[x * 4 + 0] = 255;
        dst[x * 4 + 1] = 255;
        dst[x * 4 + 2] = 255;
        dst[x * 4 + 3] = uint8_t(row[x0 + x] >> 24);
      }
    }
    AtlasSlot slot = atlas_.Add(w, h, scratch_.data());
    if (slot) {
      out.texture = slot.texture;
      out.uv = slot.uv;
      out.width = w;
      out.height = h;
      // Cropping moves the top-left corner, so the offset restores it. With originX 5 and the
      // first visible column at 1, the crop is drawn 4 pixels left of the pen.
      out.offsetX = x0 - originX;
      out.offsetY = y0 - originY;
    } else {
      ok = false;
    }
  }
  SDL_UnlockSurface(s);
  if (converted) SDL_FreeSurface(converted);
  ++rasterized_;
  return ok;
}

// An entry made for measuring gains its bitmap in place when a later call asks to rasterize, so
// earlier pointers to it see the bitmap as well.
const GlyphEntry* GlyphCache::Glyph(FontFace face, FontStyle style, int pixelSize, int outline,
                                    char32_t cp, bool rasterize) {
  const uint32_t fontKey = FontLibrary::FontKey(face, style, pixelSize, outline);
  const uint64_t key = (uint64_t(fontKey) << 32) | uint64_t(cp);
  auto it = glyphs_.find(key);
  if (it == glyphs_.end()) {
    GlyphEntry e;
    // Metrics always come from the fill font, so outline and fill share one pen.
    if (TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize)) {
      int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
      if (TTF_GlyphMetrics32(f, uint32_t(cp), &minx, &maxx, &miny, &maxy, &adv) == 0) {
        e.advance = adv;
        // SDL_ttf shifts a glyph that reaches left of the pen to keep it on the surface: minx -2
        // puts the pen at column 2, while a minx of 0 or more needs no shift.
        e.xStart = minx < 0 ? -minx : 0;
      }
    }
    it = glyphs_.emplace(key, e).first;
  }
  GlyphEntry& e = it->second;
  if (rasterize && !e.rasterized) {
    // Set before the attempt, so a blank or failed glyph isn't rendered again on every draw.
    e.rasterized = true;
    // Spaces and tabs have no ink; they keep their advance and a null texture.
    if (cp != ' ' && cp != 0xA0 && cp != '\t' && cp != 0x3000) {
      if (TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize, outline)) {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, uint32_t(cp), SDL_Color{255, 255, 255, 255});
        // The surface's pen origin is xStart from its left edge and its top is the line
        // top; an outline surface is grown by the outline on every side.
        Rasterize(s, e.bitmap, e.xStart + outline, outline);
        if (s) SDL_FreeSurface(s);
      }
    }
  }
  return &e;
}

const RunEntry* GlyphCache::Run(FontFace face, FontStyle style, int pixelSize, int outline,
                                std::string_view utf8, bool rasterize) {
  const uint32_t fontKey = FontLibrary::FontKey(face, style, pixelSize, outline);
  // Runs are grouped by font so the inner map can be searched by string_view, without building a
  // string on a hit.
  RunMap& map = runs_[fontKey];
  auto it = map.find(utf8);
  if (it == map.end()) {
    RunEntry e;
    if (TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize)) {
      // SDL_ttf needs a terminated string, which a string_view doesn't promise.
      std::string text(utf8);
      int w = 0, h = 0;
      if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) e.width = w;
      size_t i = 0;
      // Only the first character can push the run's origin to the right, so its minx stands for
      // the whole run. An empty run measures a space instead.
      const char32_t first = utf8.empty() ? U' ' : DecodeUtf8(utf8, i);
      int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
      if (TTF_GlyphMetrics32(f, uint32_t(first), &minx, &maxx, &miny, &maxy, &adv) == 0)
        e.xStart = minx < 0 ? -minx : 0;
    }
    it = map.emplace(std::string(utf8), e).first;
  }
  RunEntry& e = it->second;
  if (rasterize && !e.rasterized) {
    e.rasterized = true;
    // Requested again because the measuring step above left the shared font at outline 0.
    if (TTF_Font* f = FontLibrary::Get().Font(face, style, pixelSize, outline)) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, it->first.c_str(), SDL_Color{255, 255, 255, 255});
      Rasterize(s, e.bitmap, e.xStart + outline, outline);
      if (s) SDL_FreeSurface(s);
    }
  }
  return &e;
}

}  // namespace engine
