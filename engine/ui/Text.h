// Text: a label. UTF-8 text in any of the game's languages (see FontLibrary for the
// fallback chain), with size, style, colour, alignment in its rectangle, "\n" line
// breaks (and optional wrapping), line spacing and an outline of a given size and colour.
//
// Layout is cached: a label whose text and settings did not change costs nothing but
// its quads each frame; one whose text changed is laid out again from cached glyphs.
// The font is rasterised at the size it covers on screen (font size x canvas scale), so
// text stays crisp on every screen. Labels don't catch the pointer by default, so they
// never block taps meant for the game or a button beneath.
#pragma once

#include "engine/core/ObjectName.h"

#include "engine/render/TextAnchor.h"

#include <string>
#include <string_view>

#include "engine/ui/FontLibrary.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
 public:
  enum class Overflow { Overflow, Wrap };

  Text() { raycastTarget = false; }

  const ObjectName& text() const { return text_; }
  /// Changes the text; a label set to the text it already shows does no work.
  void SetText(std::string_view value);

  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle() const { return style_; }
  void SetFontStyle(FontStyle style);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  Overflow horizontalOverflow() const { return overflow_; }
  void SetHorizontalOverflow(Overflow o);
  /// Which regional glyphs Han characters use (else the library's default language).
  TextLanguage language() const { return language_; }
  void SetLanguage(TextLanguage l);

  /// Outline thickness in canvas units (0: none) and colour (its alpha is multiplied by
  /// the text's alpha, so fading the label fades its outline).
  float outlineSize() const { return outlineSize_; }
  void SetOutlineSize(float size);
  Color outlineColor = Color::black();

  /// Measured size of the text in canvas units (width of the longest line, height of
  /// all lines), at the current canvas scale.
  Vector2 preferredSize();
  float preferredWidth() { return preferredSize().x; }
  float preferredHeight() { return preferredSize().y; }
  /// Characters of the text no font has (drawn as missing-glyph boxes).
  int missingGlyphCount();

  /// The layout as last built (tests, benchmarks).
  const TextLayout& layout() const { return layout_; }
  /// Times the text was laid out again (benchmarks check unchanged labels add none).
  uint64_t layoutCount() const { return layoutCount_; }

  void Populate(UIDrawContext& ctx) override;

 private:
  TextSettings SettingsFor(float scale) const;
  void EnsureLayout(float scale, bool rasterize);
  float CanvasScale() const;

  ObjectName text_;  // recycled: pooled labels of every scene build take new texts
  int fontSize_ = 32;
  FontStyle style_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  float lineSpacing_ = 1;
  Overflow overflow_ = Overflow::Overflow;
  TextLanguage language_ = TextLanguage::Default;
  float outlineSize_ = 0;

  TextLayout layout_;
  TextSettings built_;
  float builtScale_ = 0;
  uint64_t version_ = 1, builtVersion_ = 0;  // version_ counts changes of the text
  uint64_t layoutCount_ = 0;
};

}  // namespace engine
