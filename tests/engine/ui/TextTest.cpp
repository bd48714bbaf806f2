// Text: every language name of the settings page is drawn with fonts that have its
// glyphs, measures to a non-empty size and rasterises to visible pixels; layout of line
// breaks, wrapping and outlines; cached layout for unchanged labels.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <cstring>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/GlyphCache.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextScript.h"

using namespace engine;

namespace {

// The language names as the settings page shows them, and the longer labels of its
// language list (mixed scripts in one string).
const char* const kLanguageNames[] = {"English", "한국어",           "简体中文",
                                      "繁體中文", "Bahasa Indonesia", "日本語",
                                      "Português", "Español",         "ไทย"};
const char* const kLanguageLabels[] = {
    "English (United States)",   "한국어 (Korean)",       "中文 (Chinese_Simplified)",
    "漢文 (Chinese_Traditional)", "Bahasa Indonésia (Indonesian)", "日本語 (Japanese)",
    "Português (Brazil)",        "idioma español (Espanol)", "ภาษาไทย (Thailand)"};

struct TextTest : uitest::UiTest {
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(FontLibrary::Get().IsAvailable(FontFace::Latin))
        << "fonts missing in " << FontLibrary::Get().directory()
        << " (the pogo_assets target copies them)";
  }
  // Visible pixels of the quads' bitmaps.
  static int CoveredPixels(const LayoutVector<TextQuad>& quads) {
    int n = 0;
    for (const TextQuad& q : quads) {
      const auto& px = q.texture->pixels();
      const size_t bpp = size_t(q.texture->bytesPerPixel()), alpha = bpp - 1;
      const int tw = q.texture->width(), th = q.texture->height();
      const int x0 = int(q.uv.x * float(tw) + 0.5f), y0 = int(q.uv.y * float(th) + 0.5f);
      for (int y = 0; y < int(q.h); ++y)
        for (int x = 0; x < int(q.w); ++x) n += px[(size_t(y0 + y) * size_t(tw) + size_t(x0 + x)) * bpp + alpha] > 64;
    }
    return n;
  }
};

TEST_F(TextTest, EveryLanguageNameHasItsGlyphsAndRenders) {
  FontLibrary& fonts = FontLibrary::Get();
  for (const char* const* list : {kLanguageNames, kLanguageLabels}) {
    for (int i = 0; i < 9; ++i) {
      const std::string text = list[i];
      SCOPED_TRACE(text);
      TextLayout layout;
      TextSettings s;
      s.pixelSize = 32;
      layout.Build(text, s, true);
      EXPECT_EQ(layout.missingGlyphs(), 0);
      EXPECT_GT(layout.width(), 20);
      EXPECT_GE(layout.height(), 32);
      // Each code point is drawn with a font that has a glyph of its own for it.
      for (const TextRun& run : layout.runs()) {
        TTF_Font* f = fonts.Font(run.face, FontStyle::Normal, 32);
        ASSERT_NE(f, nullptr);
        for (size_t k = run.begin; k < run.end;) {
          const char32_t cp = DecodeUtf8(text, k);
          EXPECT_TRUE(TTF_GlyphIsProvided32(f, uint32_t(cp)))
              << "U+" << std::hex << uint32_t(cp) << " in face " << int(run.face);
        }
      }
      // And the bitmaps hold visible ink for most of the characters' area.
      EXPECT_GT(CoveredPixels(layout.quads()), 40);
    }
  }
}

TEST_F(TextTest, RunsPickTheRightFaceForEachScript) {
  LayoutVector<TextRun> runs;
  ASSERT_EQ(TextLayout::Itemize("ภาษาไทย (Thailand)", TextLanguage::Default, runs), 0);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0].face, FontFace::Thai);
  EXPECT_TRUE(runs[0].shaped) << "Thai is shaped as a run, so its marks stack";
  EXPECT_EQ(runs.back().face, FontFace::Latin);

  TextLayout::Itemize("한국어", TextLanguage::Default, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].face, FontFace::CjkKorean);
  TextLayout::Itemize("ひらがな", TextLanguage::ChineseSimplified, runs);
  EXPECT_EQ(runs[0].face, FontFace::CjkJapanese) << "kana always use the Japanese face";
  // Han characters alone take the face of the text's language.
  const std::pair<TextLanguage, FontFace> hanCases[] = {
      {TextLanguage::ChineseSimplified, FontFace::CjkSimplified},
      {TextLanguage::ChineseTraditional, FontFace::CjkTraditional},
      {TextLanguage::Japanese, FontFace::CjkJapanese},
      {TextLanguage::Korean, FontFace::CjkKorean}};
  for (auto [lang, face] : hanCases) {
    TextLayout::Itemize("中文", lang, runs);
    EXPECT_EQ(runs[0].face, face);
  }
  // A combining accent stays in its run and makes it shaped.
  TextLayout::Itemize("Portugue\xCC\x82s", TextLanguage::Default, runs);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].shaped);
  EXPECT_EQ(runs[0].face, FontFace::Latin);
  // A character no font has is counted (it would draw as a box).
  EXPECT_EQ(TextLayout::Itemize("a\xF0\x9F\x82\xA0", TextLanguage::Default, runs), 1);
}

TEST_F(TextTest, MalformedUtf8DecodesAsReplacementWithoutOverrun) {
  const std::string bad[] = {"\xC3", "\xE2\x82", "\xF0\x9F\x98", "\x80\x80", "\xC0\xAF",
                             "\xED\xA0\x80", "ab\xFF" "cd"};
  for (const std::string& s : bad) {
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
      const char32_t cp = DecodeUtf8(s, i);
      EXPECT_LE(i, s.size());
      if (cp == 0xFFFD) ++n;
    }
    EXPECT_GE(n, 1);
    TextLayout layout;
    layout.Build(s, TextSettings{}, true);  // must not crash
  }
  size_t i = 0;
  EXPECT_EQ(DecodeUtf8("\xE0\xB9\x84", i), char32_t(0x0E44));
  EXPECT_EQ(i, 3u);
  // A replacement character in the text is one character of three bytes, not damage.
  i = 0;
  EXPECT_EQ(DecodeUtf8("\xEF\xBF\xBDx", i), char32_t(0xFFFD));
  EXPECT_EQ(i, 3u);
}

TEST_F(TextTest, LineBreaksWrappingAlignmentAndOutline) {
  TextSettings s;
  s.pixelSize = 30;
  TextLayout one, two;
  one.Build("COMBO X", s, true);
  two.Build("COMBO\nX", s, true);
  EXPECT_EQ(one.lineCount(), 1);
  EXPECT_EQ(two.lineCount(), 2);
  EXPECT_NEAR(two.height(), 2 * one.height(), 0.5f);
  EXPECT_LT(two.width(), one.width());

  // Wrapping breaks at spaces, and anywhere between CJK characters.
  TextLayout wrapped;
  s.wrapWidth = 200;
  wrapped.Build("Watch a video to get more coins", s, true);
  EXPECT_GE(wrapped.lineCount(), 3);
  EXPECT_LE(wrapped.width(), 200);
  wrapped.Build("動画を見てコインをもっと手に入れよう", s, true);
  EXPECT_GE(wrapped.lineCount(), 3);
  EXPECT_LE(wrapped.width(), 200);

  // Centred short lines sit in the middle of the block.
  s.wrapWidth = 0;
  s.alignX = 0.5f;
  TextLayout centred;
  centred.Build("WWWWWW\ni", s, true);
  const TextQuad& last = centred.quads().back();
  EXPECT_NEAR(last.x + last.w * 0.5f, centred.width() * 0.5f, 4.0f);

  // An outline adds a ring of quads drawn under the fill, slightly larger.
  s.outline = 3;
  TextLayout outlined;
  outlined.Build("+5", s, true);
  ASSERT_EQ(outlined.outlineQuads().size(), outlined.quads().size());
  for (size_t k = 0; k < outlined.quads().size(); ++k) {
    EXPECT_NEAR(outlined.outlineQuads()[k].w, outlined.quads()[k].w + 6, 2.0f);
    EXPECT_NEAR(outlined.outlineQuads()[k].x, outlined.quads()[k].x - 3, 1.0f);
  }
}

TEST_F(TextTest, LabelMeasuresInCanvasUnitsAndCachesItsLayout) {
  Canvas* canvas = MakeCanvas();
  Text* label = UIFactory::CreateText(canvas->transform(), "Score", "12345", 40);
  const Vector2 size1 = label->preferredSize();
  EXPECT_GT(size1.x, 60);
  EXPECT_GT(size1.y, 40);
  const uint64_t layouts = label->layoutCount();
  label->SetText("12345");
  label->preferredSize();
  EXPECT_EQ(label->layoutCount(), layouts) << "same text: no new layout";
  // On a screen twice as large the font is rasterised twice as big, but the size in
  // canvas units stays about the same.
  Screen::SetSize(2560, 1440);
  canvas->RefreshLayout();
  const Vector2 size2 = label->preferredSize();
  EXPECT_NEAR(size2.x, size1.x, size1.x * 0.08f);
  EXPECT_NEAR(size2.y, size1.y, size1.y * 0.08f);
  EXPECT_EQ(label->missingGlyphCount(), 0);
}

// "设置" reads the same in Japanese and Chinese but is drawn in each one's glyph forms: a
// label without a language of its own follows the library's default language, its text
// unchanged; a label with its own language keeps it.
TEST_F(TextTest, HanLabelsFollowTheDefaultLanguageWithoutANewText) {
  FontLibrary& fonts = FontLibrary::Get();
  struct Restore {
    TextLanguage was = FontLibrary::Get().defaultLanguage();
    ~Restore() { FontLibrary::Get().SetDefaultLanguage(was); }
  } restore;
  Canvas* canvas = MakeCanvas();
  Text* follows = UIFactory::CreateText(canvas->transform(), "Follows", "设置", 40);
  Text* korean = UIFactory::CreateText(canvas->transform(), "Korean", "设置", 40);
  korean->SetLanguage(TextLanguage::Korean);
  const std::pair<TextLanguage, FontFace> cases[] = {{TextLanguage::Japanese, FontFace::CjkJapanese},
                                                     {TextLanguage::ChineseSimplified, FontFace::CjkSimplified},
                                                     {TextLanguage::ChineseTraditional, FontFace::CjkTraditional}};
  for (const auto& [language, face] : cases) {
    SCOPED_TRACE(int(language));
    fonts.SetDefaultLanguage(language);
    follows->preferredSize();
    korean->preferredSize();
    ASSERT_FALSE(follows->layout().runs().empty());
    EXPECT_EQ(follows->layout().runs().front().face, face);
    EXPECT_EQ(korean->layout().runs().front().face, FontFace::CjkKorean);
  }
}

TEST_F(TextTest, ChangingDigitsReuseCachedGlyphs) {
  TextSettings s;
  s.pixelSize = 36;
  TextLayout layout;
  layout.Build("0123456789+", s, true);
  GlyphCache& cache = GlyphCache::Get();
  const size_t glyphs = cache.glyphCount();
  const uint64_t rasterized = cache.rasterizeCount();
  for (int score = 0; score < 500; score += 7) layout.Build("+" + std::to_string(score), s, true);
  EXPECT_EQ(cache.glyphCount(), glyphs);
  EXPECT_EQ(cache.rasterizeCount(), rasterized);
}

}  // namespace

// Every size of a face is one open font switched per use: whatever size and outline it
// was at before, it measures, kerns and outlines as a font opened at the size asked for.
TEST_F(TextTest, SizesSharingOneFontMeasureAsIfOpenedAlone) {
  FontLibrary& fonts = FontLibrary::Get();
  const std::string path = fonts.directory() + FontLibrary::FileName(FontFace::Latin, FontStyle::Bold);
  struct Use {
    int size, outline;
  };
  // Interleaved sizes and outlines, as a page of labels asks for them.
  const Use uses[] = {{96, 0}, {22, 2}, {54, 0}, {22, 0}, {96, 3}, {16, 0}, {54, 1}};
  for (const Use& u : uses) {
    SCOPED_TRACE(::testing::Message() << "size " << u.size << " outline " << u.outline);
    TTF_Font* alone = TTF_OpenFont(path.c_str(), u.size);
    ASSERT_NE(alone, nullptr);
    TTF_SetFontHinting(alone, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(alone, 1);
    TTF_SetFontOutline(alone, u.outline);
    TTF_Font* shared = fonts.Font(FontFace::Latin, FontStyle::Bold, u.size, u.outline);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, fonts.Font(FontFace::Latin, FontStyle::Bold, 40, u.outline))
        << "one open font for every size";
    fonts.Font(FontFace::Latin, FontStyle::Bold, u.size, u.outline);
    EXPECT_EQ(TTF_FontAscent(shared), TTF_FontAscent(alone));
    EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(alone));
    int sharedW = 0, sharedH = 0, aloneW = 0, aloneH = 0;
    TTF_SizeUTF8(shared, "AVATAR 1234", &sharedW, &sharedH);
    TTF_SizeUTF8(alone, "AVATAR 1234", &aloneW, &aloneH);
    EXPECT_EQ(sharedW, aloneW);
    EXPECT_EQ(sharedH, aloneH);
    EXPECT_EQ(GlyphCache::Get().Kerning(FontFace::Latin, FontStyle::Bold, u.size, 'A', 'V'),
              TTF_GetFontKerningSizeGlyphs32(alone, 'A', 'V'));
    fonts.Font(FontFace::Latin, FontStyle::Bold, u.size, u.outline);  // Kerning sets outline 0
    SDL_Surface* a = TTF_RenderGlyph32_Blended(shared, 'W', SDL_Color{255, 255, 255, 255});
    SDL_Surface* b = TTF_RenderGlyph32_Blended(alone, 'W', SDL_Color{255, 255, 255, 255});
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
      differing += std::memcmp(static_cast<const uint8_t*>(a->pixels) + size_t(y) * size_t(a->pitch),
                               static_cast<const uint8_t*>(b->pixels) + size_t(y) * size_t(b->pitch),
                               size_t(a->w) * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows of the rendered glyph differ";
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    TTF_CloseFont(alone);
  }
}
