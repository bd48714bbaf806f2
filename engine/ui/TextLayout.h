// TextLayout: turns a UTF-8 string into positioned glyph quads (in pixels) and its
// measured size, using the fallback chain of FontLibrary and the bitmaps of GlyphCache.
//
// The text is split into runs of one font face: each character takes the first face of
// the chain that has its glyph; combining marks, spaces and punctuation stay with the run
// before them when that face has them. "\n" breaks lines; with a wrap width, lines also
// break at spaces and between CJK characters. A layout keeps its buffers, so laying out
// again (a label whose text changed) reuses them without allocating. Thai, written without
// spaces, also breaks between the words the Thai dictionary finds (ThaiBreaker): when
// wrapping, a Thai run is cut into its words so a line can end after any of them, and the
// words that end up on one line are shaped together again, so a wrapped line is as wide
// and as tight as the same text drawn unwrapped (a word shaped alone would count the ink
// of a trailing tone mark or upper vowel that overhangs its pen as width).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/ui/FontLibrary.h"

namespace engine {

/// The layout's lists: their memory is recycled, so texts rebuilt with every scene (the
/// score, the combo captions) lay out again without asking the heap.
template <class T> using LayoutVector = std::vector<T, RecyclingAllocator<T>>;

class Texture;
struct RunEntry;

struct TextSettings {
  FontStyle style = FontStyle::Normal;
  int pixelSize = 32;
  int outline = 0;          // outline thickness in pixels (0: none)
  float lineSpacing = 1.0f;  // multiple of the font's line height
  float wrapWidth = 0;       // pixels; 0 or less: no wrapping
  float alignX = 0;          // 0 left, 0.5 centre, 1 right: where short lines sit
  TextLanguage language = TextLanguage::Default;
  bool operator==(const TextSettings&) const = default;
};

/// One glyph (or shaped run) to draw: pixels relative to the block's top-left, y down.
struct TextQuad {
  const Texture* texture;
  Rect uv;
  float x, y, w, h;
};

/// One run of the text drawn with one face.
struct TextRun {
  FontFace face;
  size_t begin, end;  // byte range in the text
  bool shaped;        // drawn as a whole by the shaper (Thai, combining marks)
  bool newline;       // a line break ("\n"), no text
};

class TextLayout {
 public:
  /// Lays out text; with `rasterize` the glyph bitmaps are made and quads filled,
  /// otherwise only the size is measured (headless).
  void Build(std::string_view text, const TextSettings& settings, bool rasterize);

  /// Size of the laid-out block in pixels.
  float width() const { return width_; }
  float height() const { return height_; }
  int lineCount() const { return lineCount_; }
  /// Byte range in the text of one laid-out line, without the spaces a wrap swallowed at
  /// its end ({0, 0} for a line the layout doesn't have).
  struct LineSpan {
    size_t begin, end;
  };
  LineSpan lineSpan(int line) const;
  /// Characters no font of the chain has (drawn as the missing-glyph box).
  int missingGlyphs() const { return missing_; }
  bool rasterized() const { return rasterized_; }
  /// Outline quads (drawn first, under every fill) and fill quads.
  const LayoutVector<TextQuad>& outlineQuads() const { return outline_; }
  const LayoutVector<TextQuad>& quads() const { return fill_; }
  const LayoutVector<TextRun>& runs() const { return runs_; }

  /// Splits text into runs of one face (exposed for tests); returns the number of
  /// characters that no face has.
  static int Itemize(std::string_view text, TextLanguage language, LayoutVector<TextRun>& out);

 private:
  struct Unit {
    size_t begin, end;  // bytes
    FontFace face;
    bool shaped;
    bool space;
    bool newline;
    bool breakBefore;  // a line may start here
    bool joins;        // a piece of the same shaped run as the unit before it
    char32_t cp;       // simple glyphs
    float advance;
    const void* entry;  // GlyphEntry of a simple glyph (shaped pieces are drawn by Stretch)
  };
  struct Line {
    size_t firstUnit, endUnit;
    float width;
  };
  /// End of the pieces of one shaped run that follow units_[from] up to `to`: they are
  /// shaped together when they share a line.
  size_t StretchEnd(size_t from, size_t to) const;
  /// Width of units [from, to) on one line, each stretch of pieces shaped whole.
  float Extent(std::string_view text, const TextSettings& st, size_t from, size_t to) const;
  /// The shaped entry of units [from, to), pieces of one run, as one text.
  const RunEntry* Stretch(std::string_view text, const TextSettings& st, size_t from,
                                 size_t to, int outline, bool rasterize) const;

  LayoutVector<TextRun> runs_;
  LayoutVector<Unit> units_;
  LayoutVector<Line> lines_;
  LayoutVector<uint32_t> breaks_;  // word starts inside the shaped run being split
  LayoutVector<TextQuad> outline_, fill_;
  float width_ = 0, height_ = 0;
  int lineCount_ = 0;
  int missing_ = 0;
  bool rasterized_ = false;
};

}  // namespace engine
