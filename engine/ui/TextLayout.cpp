// TextLayout: itemising into font runs, line breaking and glyph placement.
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/GlyphCache.h"
#include "engine/ui/TextScript.h"
#include "engine/ui/ThaiBreaker.h"

namespace engine {

namespace {

bool IsThaiLetter(char32_t cp) { return ScriptOf(cp) == Script::Thai; }

// Word starts (absolute byte offsets) inside text[begin, end): each stretch of Thai letters
// is broken on its own. Where Thai meets digits or punctuation of the same run no break is
// offered, as in Latin text without a space. False when no dictionary word breaking was
// done (no Thai letter, or no dictionary).
bool FindThaiBreaks(std::string_view text, size_t begin, size_t end, LayoutVector<uint32_t>& out) {
  ThaiBreaker* breaker = nullptr;
  bool broken = false;
  size_t i = begin;
  while (i < end) {
    size_t next = i;
    if (!IsThaiLetter(DecodeUtf8(text, next))) {
      i = next;
      continue;
    }
    const size_t stretch = i;
    size_t stop = next;
    while (stop < end) {
      size_t k = stop;
      if (!IsThaiLetter(DecodeUtf8(text, k))) break;
      stop = k;
    }
    if (!breaker) breaker = &ThaiBreaker::Current();
    if (!breaker->FindBreaks(text.substr(stretch, stop - stretch), uint32_t(stretch), out)) return false;
    broken = true;
    i = stop;
  }
  return broken;
}

// End of the cluster that starts at text[i] (before `end`): a character with the marks that
// sit on it (and SARA AM, drawn partly over the letter before); a Thai leading vowel goes
// with the consonant after it.
size_t ClusterEnd(std::string_view text, size_t i, size_t end) {
  const char32_t cp = DecodeUtf8(text, i);
  if (cp >= 0x0E40 && cp <= 0x0E44 && i < end) DecodeUtf8(text, i);
  while (i < end) {
    size_t k = i;
    const char32_t next = DecodeUtf8(text, k);
    if (!IsCombiningMark(next) && next != 0x0E33) break;
    i = k;
  }
  return i;
}

}  // namespace

int TextLayout::Itemize(std::string_view text, TextLanguage language, LayoutVector<TextRun>& out) {
  out.clear();
  FontLibrary& fonts = FontLibrary::Get();
  int missing = 0;
  bool open = false;  // out.back() is a text run that can grow
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t cp = DecodeUtf8(text, i);
    if (cp == '\n') {
      out.push_back(TextRun{FontFace::Latin, begin, i, false, true});
      open = false;
      continue;
    }
    const Script script = ScriptOf(cp);
    const bool mark = IsCombiningMark(cp);
    const bool space = IsSpace(cp);
    if (open) {
      TextRun& run = out.back();
      // Marks, spaces and punctuation stay with the run before them when its face has
      // them; a shaped run ends at a space so lines can break there.
      if ((mark || script == Script::Common) && !(space && run.shaped) &&
          fonts.Provides(run.face, cp)) {
        if (mark) run.shaped = true;
        run.end = i;
        continue;
      }
    }
    bool found = true;
    const FontFace face = fonts.Resolve(cp, language, &found);
    if (!found) ++missing;
    const bool shaped = script == Script::Thai || script == Script::Complex || mark;
    // Same face: a shaped run takes in what follows (up to a space); a simple run only
    // takes simple characters, so a shaped script starts a run of its own.
    if (open && out.back().face == face && !space && (out.back().shaped || !shaped || mark)) {
      out.back().shaped = out.back().shaped || mark;
      out.back().end = i;
      continue;
    }
    out.push_back(TextRun{face, begin, i, shaped && !space, false});
    open = true;
  }
  return missing;
}

size_t TextLayout::StretchEnd(size_t from, size_t to) const {
  size_t end = from + 1;
  if (units_[from].shaped)
    while (end < to && units_[end].joins) ++end;
  return end;
}

const RunEntry* TextLayout::Stretch(std::string_view text, const TextSettings& st, size_t from,
                                    size_t to, int outline, bool rasterize) const {
  const Unit& first = units_[from];
  const size_t end = units_[to - 1].end;
  return GlyphCache::Get().Run(first.face, st.style, std::max(1, st.pixelSize), outline,
                               text.substr(first.begin, end - first.begin), rasterize);
}

float TextLayout::Extent(std::string_view text, const TextSettings& st, size_t from,
                         size_t to) const {
  float w = 0;
  for (size_t k = from; k < to;) {
    const size_t next = StretchEnd(k, to);
    w += next == k + 1 ? units_[k].advance : float(Stretch(text, st, k, next, 0, false)->width);
    k = next;
  }
  return w;
}

TextLayout::LineSpan TextLayout::lineSpan(int line) const {
  if (line < 0 || size_t(line) >= lines_.size()) return {0, 0};
  const Line& l = lines_[size_t(line)];
  size_t end = l.endUnit;
  while (end > l.firstUnit && units_[end - 1].space) --end;
  if (end == l.firstUnit) {
    const size_t at = l.firstUnit < units_.size() ? units_[l.firstUnit].begin
                      : units_.empty()            ? 0
                                                  : units_.back().end;
    return {at, at};
  }
  return {units_[l.firstUnit].begin, units_[end - 1].end};
}

void TextLayout::Build(std::string_view text, const TextSettings& st, bool rasterize) {
  outline_.clear();
  fill_.clear();
  units_.clear();
  lines_.clear();
  width_ = height_ = 0;
  lineCount_ = 0;
  rasterized_ = rasterize;
  missing_ = Itemize(text, st.language, runs_);

  GlyphCache& cache = GlyphCache::Get();
  const int px = std::max(1, st.pixelSize);
  const int outline = std::max(0, st.outline);

  // 1. Units: one per glyph of simple runs, one per shaped run, one per line break.
  for (const TextRun& r : runs_) {
    if (r.newline) {
      units_.push_back(
          Unit{r.begin, r.end, r.face, false, false, true, false, false, '\n', 0, nullptr});
      continue;
    }
    if (r.shaped) {
      // A wrapped Thai run is cut into its words, one shaped unit each, so a line can break
      // between them; unwrapped, or without the dictionary, it stays one unit. A word wider
      // than the line is cut further into its letters, each with its marks, so a forced
      // break can fall inside it as inside a long Latin word (never at a break opportunity:
      // only where nothing else fits). The pieces only mark where a line may end: those
      // that share a line are measured and drawn shaped together (Stretch), since a piece
      // shaped alone is as wide as its ink, and a tone mark or upper vowel at its end
      // reaches past its pen. So they are measured here without bitmaps.
      breaks_.clear();
      const bool words = st.wrapWidth > 0 && FindThaiBreaks(text, r.begin, r.end, breaks_);
      breaks_.push_back(uint32_t(r.end));
      size_t from = r.begin;
      for (const uint32_t to : breaks_) {
        const RunEntry* e = cache.Run(r.face, st.style, px, 0, text.substr(from, to - from), false);
        const bool breakBefore = from != r.begin || (!units_.empty() && units_.back().space);
        if (words && float(e->width) > st.wrapWidth) {
          for (size_t c = from; c < to;) {
            const size_t ce = ClusterEnd(text, c, to);
            const RunEntry* g = cache.Run(r.face, st.style, px, 0, text.substr(c, ce - c), false);
            units_.push_back(Unit{c, ce, r.face, true, false, false, c == from && breakBefore,
                                  c != r.begin, 0, float(g->width), nullptr});
            c = ce;
          }
        } else {
          units_.push_back(Unit{from, to, r.face, true, false, false, breakBefore, from != r.begin,
                               0, float(e->width), nullptr});
        }
        from = to;
      }
      continue;
    }
    char32_t prev = 0;
    for (size_t i = r.begin; i < r.end;) {
      const size_t b = i;
      const char32_t cp = DecodeUtf8(text, i);
      if (cp == '\r') continue;
      const GlyphEntry* g = cache.Glyph(r.face, st.style, px, 0, cp, rasterize);
      if (prev && !units_.empty())
        units_.back().advance += float(cache.Kerning(r.face, st.style, px, prev, cp));
      const bool space = IsSpace(cp);
      bool breakBefore = false;
      if (!units_.empty() && !space) {
        const Unit& p = units_.back();
        breakBefore = p.space || IsBreakAnywhere(cp) || (!p.shaped && IsBreakAnywhere(p.cp));
      }
      units_.push_back(
          Unit{b, i, r.face, false, space, false, breakBefore, false, cp, float(g->advance), g});
      prev = cp;
    }
  }

  // 2. Lines: "\n" always breaks; with a wrap width, break at the last opportunity
  // before the line overflows (or mid-word when a single word is too long).
  // The pieces of a shaped run that share a line count as one text shaped whole: `stretch`
  // is where the current one starts and `penBefore` the line's width before it.
  const float wrap = st.wrapWidth;
  size_t lineStart = 0;
  size_t lastBreak = SIZE_MAX;
  float pen = 0;
  auto lineWidth = [&](size_t from, size_t to) {
    while (to > from && units_[to - 1].space) --to;  // trailing spaces don't count
    return Extent(text, st, from, to);
  };
  size_t stretch = 0;
  float penBefore = 0;
  // The line's width once unit u is on it (the line holds lineStart..u-1, `pen` wide).
  auto widthWith = [&](size_t u) {
    if (units_[u].joins && u > lineStart) {
      if (stretch < lineStart || stretch >= u || !units_[stretch].shaped) {
        stretch = u;
        while (stretch > lineStart && units_[stretch].joins) --stretch;
        penBefore = Extent(text, st, lineStart, stretch);
      }
      return penBefore + float(Stretch(text, st, stretch, u + 1, 0, false)->width);
    }
    stretch = u;
    penBefore = pen;
    return pen + units_[u].advance;
  };
  for (size_t u = 0; u < units_.size(); ++u) {
    const Unit& unit = units_[u];
    if (unit.newline) {
      lines_.push_back(Line{lineStart, u, lineWidth(lineStart, u)});
      lineStart = u + 1;
      lastBreak = SIZE_MAX;
      pen = 0;
      continue;
    }
    if (unit.breakBefore && u > lineStart) lastBreak = u;
    float with = widthWith(u);
    if (wrap > 0 && !unit.space && u > lineStart && with > wrap) {
      const size_t brk = (lastBreak != SIZE_MAX && lastBreak > lineStart) ? lastBreak : u;
      lines_.push_back(Line{lineStart, brk, lineWidth(lineStart, brk)});
      lineStart = brk;
      while (lineStart < u && units_[lineStart].space) ++lineStart;
      lastBreak = SIZE_MAX;
      pen = Extent(text, st, lineStart, u);
      stretch = SIZE_MAX;  // the stretch, if any, now starts on this line
      with = widthWith(u);
    }
    pen = with;
  }
  lines_.push_back(Line{lineStart, units_.size(), lineWidth(lineStart, units_.size())});
  lineCount_ = int(lines_.size());
  for (const Line& l : lines_) width_ = std::max(width_, l.width);

  // 3. Placement: each line's ascent, descent and height are the largest of the faces on
  // it, so mixed scripts share one baseline.
  const GlyphCache::LineMetrics base = cache.Metrics(FontFace::Latin, st.style, px);
  int faceAscent[int(FontFace::Count)];
  for (int& a : faceAscent) a = -1;
  auto ascentOf = [&](FontFace f) {
    int& a = faceAscent[int(f)];
    if (a < 0) a = cache.Metrics(f, st.style, px).ascent;
    return a;
  };
  float top = 0;
  for (const Line& l : lines_) {
    int ascent = base.ascent, lineSkip = base.lineSkip;
    uint32_t seen = 1u << unsigned(FontFace::Latin);
    for (size_t k = l.firstUnit; k < l.endUnit; ++k) {
      const unsigned f = unsigned(units_[k].face);
      if (seen & (1u << f)) continue;
      seen |= 1u << f;
      const GlyphCache::LineMetrics m = cache.Metrics(units_[k].face, st.style, px);
      ascent = std::max(ascent, m.ascent);
      lineSkip = std::max(lineSkip, m.lineSkip);
    }
    const float lineHeight = float(lineSkip) * st.lineSpacing;
    if (rasterize) {
      const float baseline = top + float(ascent);
      float x = (width_ - l.width) * st.alignX;
      for (size_t k = l.firstUnit; k < l.endUnit;) {
        const Unit& unit = units_[k];
        const float fontTop = baseline - float(ascentOf(unit.face));
        const GlyphBitmap* fillBmp = nullptr;
        const GlyphBitmap* lineBmp = nullptr;
        float advance = unit.advance;
        size_t next = k + 1;
        if (unit.shaped) {
          next = StretchEnd(k, l.endUnit);
          const RunEntry* fill = Stretch(text, st, k, next, 0, true);
          fillBmp = &fill->bitmap;
          advance = float(fill->width);
          if (outline > 0) lineBmp = &Stretch(text, st, k, next, outline, true)->bitmap;
        } else {
          fillBmp = &static_cast<const GlyphEntry*>(unit.entry)->bitmap;
          if (outline > 0 && !unit.space)
            lineBmp = &cache.Glyph(unit.face, st.style, px, outline, unit.cp, true)->bitmap;
        }
        if (lineBmp && lineBmp->texture)
          outline_.push_back(TextQuad{lineBmp->texture, lineBmp->uv, x + float(lineBmp->offsetX),
                                      fontTop + float(lineBmp->offsetY), float(lineBmp->width),
                                      float(lineBmp->height)});
        if (fillBmp->texture)
          fill_.push_back(TextQuad{fillBmp->texture, fillBmp->uv, x + float(fillBmp->offsetX),
                                   fontTop + float(fillBmp->offsetY), float(fillBmp->width),
                                   float(fillBmp->height)});
        x += advance;
        k = next;
      }
    }
    top += lineHeight;
  }
  height_ = top;
}

}  // namespace engine
