// FontLibrary: font files from the assets, opened once and sized per use, and the per-character
// fallback chain (Latin -> Thai -> CJK).
#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/ui/TextScript.h"

namespace engine {

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() {
  if (TTF_Init() == 0)  // reference counted: pairs with TTF_Quit below
    ttfReady_ = true;
  else
    Log::Error(std::string("FontLibrary - SDL_ttf failed to start: ") + TTF_GetError());
  for (auto& c : coverage_) c.assign(0x10000, 0);
}

FontLibrary::~FontLibrary() {
  for (auto& [key, open] : fonts_)
    if (open.font) TTF_CloseFont(open.font);
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

const std::string& FontLibrary::directory() {
  if (directory_.empty()) directory_ = Paths::assetsPath() + "fonts/";
  return directory_;
}

const char* FontLibrary::FileName(FontFace face, FontStyle style) {
  const bool bold = style == FontStyle::Bold;
  switch (face) {
    case FontFace::Latin: return bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf";
    case FontFace::Thai: return bold ? "Garuda-Bold.ttf" : "Garuda.ttf";
    default: return bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
  }
}

int FontLibrary::FaceIndex(FontFace face) {
  switch (face) {
    case FontFace::CjkJapanese: return 0;
    case FontFace::CjkKorean: return 1;
    case FontFace::CjkSimplified: return 2;
    case FontFace::CjkTraditional: return 3;
    default: return 0;
  }
}

uint32_t FontLibrary::FontKey(FontFace face, FontStyle style, int pixelSize, int outline) {
  return uint32_t(face) | (uint32_t(style) << 3) | (uint32_t(pixelSize & 0xfff) << 4) |
         (uint32_t(outline & 0xff) << 16);
}

FontLibrary::OpenFont& FontLibrary::Shared(FontFace face, FontStyle style, int pixelSize) {
  const uint32_t key = FontKey(face, style, 0, 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::string path = directory() + FileName(face, style);
  TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, FaceIndex(face));
  if (!font) {
    bool& logged = missingLogged_[int(face)][int(style)];
    if (!logged) {
      Log::Error("FontLibrary - can't open " + path + ": " + TTF_GetError());
      logged = true;
    }
  } else {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(font, 1);
    if (face == FontFace::Thai) TTF_SetFontScriptName(font, "Thai");
  }
  return fonts_.emplace(key, OpenFont{font, pixelSize}).first->second;
}

TTF_Font* FontLibrary::Font(FontFace face, FontStyle style, int pixelSize, int outline) {
  if (!ttfReady_ || face >= FontFace::Count) return nullptr;
  pixelSize = pixelSize < 1 ? 1 : (pixelSize > 4000 ? 4000 : pixelSize);
  outline = outline < 0 ? 0 : (outline > 255 ? 255 : outline);
  // One open font per file: size and outline are render settings, switched here for the
  // caller's next calls. Each open font holds its own copy of the file's tables, so a
  // font per size would cost that copy again for every size the pages use.
  OpenFont& open = Shared(face, style, pixelSize);
  if (!open.font) return nullptr;
  if (open.pixelSize != pixelSize && TTF_SetFontSize(open.font, pixelSize) == 0)
    open.pixelSize = pixelSize;
  if (TTF_GetFontOutline(open.font) != outline) TTF_SetFontOutline(open.font, outline);
  return open.font;
}

bool FontLibrary::IsAvailable(FontFace face) {
  return Font(face, FontStyle::Normal, 16) != nullptr;
}

int FontLibrary::CoverageGroup(FontFace face) {
  switch (face) {
    case FontFace::Latin: return 0;
    case FontFace::Thai: return 1;
    default: return 2;
  }
}

TTF_Font* FontLibrary::CoverageFont(int group) {
  static constexpr FontFace kFaces[3] = {FontFace::Latin, FontFace::Thai, FontFace::CjkJapanese};
  // Whether a glyph exists doesn't depend on the size: any size the font is at will do.
  return ttfReady_ ? Shared(kFaces[group], FontStyle::Normal, 16).font : nullptr;
}

bool FontLibrary::Provides(FontFace face, char32_t cp) {
  const int group = CoverageGroup(face);
  if (cp < 0x10000) {
    uint8_t& c = coverage_[group][cp];
    if (c == 0) {
      TTF_Font* f = CoverageFont(group);
      c = (f && TTF_GlyphIsProvided32(f, uint32_t(cp))) ? 1 : 2;
    }
    return c == 1;
  }
  auto it = coverageHigh_[group].find(cp);
  if (it != coverageHigh_[group].end()) return it->second;
  TTF_Font* f = CoverageFont(group);
  const bool has = f && TTF_GlyphIsProvided32(f, uint32_t(cp));
  coverageHigh_[group].emplace(cp, has);
  return has;
}

FontFace FontLibrary::CjkFaceFor(TextLanguage language) const {
  if (language == TextLanguage::Default || language == TextLanguage::Other)
    language = defaultLanguage_;
  switch (language) {
    case TextLanguage::Korean: return FontFace::CjkKorean;
    case TextLanguage::ChineseSimplified: return FontFace::CjkSimplified;
    case TextLanguage::ChineseTraditional: return FontFace::CjkTraditional;
    default: return FontFace::CjkJapanese;
  }
}

FontFace FontLibrary::Resolve(char32_t cp, TextLanguage language, bool* found) {
  if (found) *found = true;
  // Han, kana and Hangul go to the CJK collection first, so punctuation shared with
  // Latin fonts (full-width forms, CJK symbols) keeps the CJK look.
  const Script script = ScriptOf(cp);
  FontFace cjk = CjkFaceFor(language);
  if (script == Script::Kana) cjk = FontFace::CjkJapanese;
  if (script == Script::Hangul) cjk = FontFace::CjkKorean;
  if (script == Script::Han || script == Script::Kana || script == Script::Hangul) {
    if (Provides(cjk, cp)) return cjk;
  }
  if (script == Script::Thai && Provides(FontFace::Thai, cp)) return FontFace::Thai;
  if (Provides(FontFace::Latin, cp)) return FontFace::Latin;
  if (Provides(FontFace::Thai, cp)) return FontFace::Thai;
  if (Provides(cjk, cp)) return cjk;
  if (found) *found = false;
  return FontFace::Latin;
}

}  // namespace engine
