// GlyphCache: rasterised glyphs and shaped text runs in a shared texture atlas.
//
// Characters of scripts that need no shaping (Latin, Han, kana, Hangul, digits) are
// cached one glyph per (font, character), so a label whose text changes every frame
// (a score, a countdown) is laid out from cached glyphs with no rasterising and no
// allocation. Runs that need shaping (Thai, or any run with combining marks) are shaped
// by SDL_ttf with HarfBuzz and cached whole, per (font, run text).
//
// Metrics are read on first use; bitmaps are made only when a label is drawn, so
// headless runs measure text without rasterising it. Entries live for the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextureAtlas.h"

struct SDL_Surface;

namespace engine {

class Texture;

/// A cached bitmap placed relative to the pen: its top-left corner is at
/// (pen x + offsetX, line top + offsetY), in pixels with y down.
struct GlyphBitmap {
  const Texture* texture = nullptr;  // null: nothing to draw (spaces)
  Rect uv;
  int offsetX = 0, offsetY = 0, width = 0, height = 0;
};

struct GlyphEntry {
  int advance = 0;  // pen advance in pixels
  int xStart = 0;   // how far left of the pen the glyph reaches (SDL_ttf's origin shift)
  bool rasterized = false;
  GlyphBitmap bitmap;
};

struct RunEntry {
  int width = 0;  // advance of the whole run
  int xStart = 0;
  bool rasterized = false;
  GlyphBitmap bitmap;
};

class GlyphCache {
 public:
  static GlyphCache& Get();

  /// The glyph of cp in the font named by fontKey (metrics always; the bitmap too when
  /// `rasterize`). `outline` > 0 gives the outline glyph of that thickness, placed so it
  /// surrounds the fill glyph drawn at the same pen position.
  const GlyphEntry* Glyph(FontFace face, FontStyle style, int pixelSize, int outline,
                          char32_t cp, bool rasterize);
  /// A run of text shaped as a whole (UTF-8, one face, no line breaks).
  const RunEntry* Run(FontFace face, FontStyle style, int pixelSize, int outline,
                      std::string_view utf8, bool rasterize);

  /// Kerning between two glyphs of the font, in pixels (cached: the fonts of all sizes
  /// share one open font, so asking the font again would switch its size back and forth).
  int Kerning(FontFace face, FontStyle style, int pixelSize, char32_t left, char32_t right);

  /// Line metrics of a font in pixels.
  struct LineMetrics {
    int ascent = 0, descent = 0, lineSkip = 0;
  };
  LineMetrics Metrics(FontFace face, FontStyle style, int pixelSize);

  TextureAtlas& atlas() { return atlas_; }
  /// Entries made so far (tests and benchmarks check that steady frames add none).
  size_t glyphCount() const { return glyphs_.size(); }
  size_t runCount() const;
  /// Bitmaps rasterised so far.
  uint64_t rasterizeCount() const { return rasterized_; }

 private:
  // Room for the pairs a session's changing texts (scores, combos) meet, so the table
  // never rehashes in play.
  GlyphCache() { kerning_.reserve(2048); }
  bool Rasterize(SDL_Surface* surface, GlyphBitmap& out, int originX, int originY);

  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using RunMap = std::unordered_map<std::string, RunEntry, StringHash, std::equal_to<>>;

  // Glyphs are rasterised white: alpha-only pages hold them at a quarter of the cost.
  TextureAtlas atlas_{1024, 0, TextureFormat::Alpha8};
  std::unordered_map<uint64_t, GlyphEntry> glyphs_;
  std::unordered_map<uint32_t, RunMap> runs_;
  std::unordered_map<uint32_t, LineMetrics> metrics_;
  // By font key, left and right character; entries in recycled blocks (set aside at start).
  std::unordered_map<uint64_t, int, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     RecyclingAllocator<std::pair<const uint64_t, int>>>
      kerning_;
  std::vector<uint8_t> scratch_;
  uint64_t rasterized_ = 0;
};

}  // namespace engine
