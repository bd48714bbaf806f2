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
      units_.push_back(Unit{r.begin, r.end, r.face, false, false, true, false, '\n', 0, nullptr});
      continue;
    }
    if (r.shaped) {
      // A wrapped Thai run is cut into its words, one shaped unit each, so a line can break
      // between them; unwrapped, or without the dictionary, it stays one unit. A word wider
      // than the line is cut further into its letters, each with its marks, so a forced
      // break can fall inside it as inside a long Latin word (never at a break opportunity:
      // only where nothing else fits).
      breaks_.clear();
      const bool words = st.wrapWidth > 0 && FindThaiBreaks(text, r.begin, r.end, breaks_);
      breaks_.push_back(uint32_t(r.end));
      // A piece's own measure counts its first letter's reach to the left of the pen (the
      // leading vowels reach back) as width, so pieces laid end to end would stand apart.
      // Each piece advances to where the whole run's pen is at its end instead: the run's
      // text up to there measured, less the run's own reach, which only the last piece
      // keeps (so the pieces add up to the run's width).
      float pen = 0;
      const auto advanceTo = [&](size_t end) {
        const RunEntry* upto = cache.Run(r.face, st.style, px, 0, text.substr(r.begin, end - r.begin), false);
        const float at = float(upto->width - (end == r.end ? 0 : upto->xStart));
        const float advance = at - pen;
        pen = at;
        return advance;
      };
      size_t from = r.begin;
      for (const uint32_t to : breaks_) {
        const RunEntry* e = cache.Run(r.face, st.style, px, 0, text.substr(from, to - from), rasterize);
        const bool breakBefore = from != r.begin || (!units_.empty() && units_.back().space);
        if (words && float(e->width) > st.wrapWidth) {
          for (size_t c = from; c < to;) {
            const size_t ce = ClusterEnd(text, c, to);
            const RunEntry* g = cache.Run(r.face, st.style, px, 0, text.substr(c, ce - c), rasterize);
            units_.push_back(Unit{c, ce, r.face, true, false, false, c == from && breakBefore, 0, advanceTo(ce), g});
            c = ce;
          }
        } else {
          const float advance = words ? advanceTo(to) : float(e->width);
          units_.push_back(Unit{from, to, r.face, true, false, false, breakBefore, 0, advance, e});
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
      units_.push_back(Unit{b, i, r.face, false, space, false, breakBefore, cp, float(g->advance), g});
      prev = cp;
    }
  }

  // 2. Lines: "\n" always breaks; with a wrap width, break at the last opportunity
  // before the line overflows (or mid-word when a single word is too long).
  const float wrap = st.wrapWidth;
  size_t lineStart = 0;
  size_t lastBreak = SIZE_MAX;
  float pen = 0;
  auto lineWidth = [&](size_t from, size_t to) {
    while (to > from && units_[to - 1].space) --to;  // trailing spaces don't count
    float w = 0;
    for (size_t k = from; k < to; ++k) w += units_[k].advance;
    return w;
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
    if (wrap > 0 && !unit.space && u > lineStart && pen + unit.advance > wrap) {
      const size_t brk = (lastBreak != SIZE_MAX && lastBreak > lineStart) ? lastBreak : u;
      lines_.push_back(Line{lineStart, brk, lineWidth(lineStart, brk)});
      lineStart = brk;
      while (lineStart < u && units_[lineStart].space) ++lineStart;
      lastBreak = SIZE_MAX;
      pen = 0;
      for (size_t k = lineStart; k < u; ++k) pen += units_[k].advance;
    }
    pen += unit.advance;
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
      for (size_t k = l.firstUnit; k < l.endUnit; ++k) {
        const Unit& unit = units_[k];
        const float fontTop = baseline - float(ascentOf(unit.face));
        const GlyphBitmap* fillBmp = nullptr;
        const GlyphBitmap* lineBmp = nullptr;
        if (unit.shaped) {
          fillBmp = &static_cast<const RunEntry*>(unit.entry)->bitmap;
          if (outline > 0)
            lineBmp = &cache.Run(unit.face, st.style, px, outline,
                                 text.substr(unit.begin, unit.end - unit.begin), true)->bitmap;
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
        x += unit.advance;
      }
    }
    top += lineHeight;
  }
  height_ = top;
}

}  // namespace engine
