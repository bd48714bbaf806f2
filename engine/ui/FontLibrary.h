// FontLibrary: the fonts text is drawn with, opened from the build's assets
// ("<assets>/fonts/"), never from the machine's font directories, and the fallback chain
// that picks, for every character, a font that has a glyph for it.
//
// No single font covers the game's nine languages: Noto Sans draws Latin scripts,
// Garuda draws Thai (shaped with the "Thai" script so vowels and tone marks stack), and
// Noto Sans CJK draws Han, kana and Hangul. The CJK collection holds one face per
// region (Japanese, Korean, Simplified and Traditional Chinese) with the regional glyph
// forms of shared Han characters; the face comes from the text's language, else from
// the script of the run (kana -> Japanese, Hangul -> Korean), else from the default
// language set by the game.
//
// Each font file (face and style) is opened once and kept for the life of the process;
// pixel size and outline are switched on it per use. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold };

/// Language hint for text whose characters alone don't say which regional glyphs to use.
enum class TextLanguage : uint8_t {
  Default,  // the library's default language
  Japanese,
  Korean,
  ChineseSimplified,
  ChineseTraditional,
  Other,  // a language without Han characters (Latin, Thai...)
};

/// One font file (and face in a collection) of the fallback chain.
enum class FontFace : uint8_t {
  Latin,
  Thai,
  CjkJapanese,
  CjkKorean,
  CjkSimplified,
  CjkTraditional,
  Count
};

class FontLibrary {
 public:
  /// The process-wide library (initialises SDL_ttf on first use).
  static FontLibrary& Get();

  /// The font for a face, style and pixel size, with an outline of `outline` pixels;
  /// opened on first use. Null when the font file is missing (logged once). Every size
  /// and outline of a face and style share one open font, so size and outline hold until
  /// the next call: use the font before asking for another.
  TTF_Font* Font(FontFace face, FontStyle style, int pixelSize, int outline = 0);
  /// Small integer that names (face, style, size, outline) in caches.
  static uint32_t FontKey(FontFace face, FontStyle style, int pixelSize, int outline);

  /// True when the face has a glyph of its own for the character (not the empty box).
  bool Provides(FontFace face, char32_t cp);
  /// The face that draws cp: the first face of the chain that has the glyph. CJK
  /// characters use the CJK face of `language`. When no face has it, Latin (which then
  /// draws its missing-glyph box); `found` tells which case it was.
  FontFace Resolve(char32_t cp, TextLanguage language, bool* found = nullptr);
  /// The CJK face used for a language hint (Default resolves to the default language).
  FontFace CjkFaceFor(TextLanguage language) const;

  /// The language used for Han characters of text without a hint (the selected locale).
  void SetDefaultLanguage(TextLanguage language) { defaultLanguage_ = language; }
  TextLanguage defaultLanguage() const { return defaultLanguage_; }

  /// True when the face's font file could be opened.
  bool IsAvailable(FontFace face);
  /// Directory the fonts are read from (with a trailing '/').
  const std::string& directory();
  /// Reads fonts from another directory (tests); already opened fonts are kept.
  void SetDirectory(const std::string& dir) { directory_ = dir; }

  /// File name and collection index of a face.
  static const char* FileName(FontFace face, FontStyle style);
  static int FaceIndex(FontFace face);

  ~FontLibrary();

 private:
  FontLibrary();
  // Coverage is the same for every face of the CJK collection and for both styles, so it
  // is cached per group: 0 Latin, 1 Thai, 2 CJK.
  static int CoverageGroup(FontFace face);
  TTF_Font* CoverageFont(int group);

  struct OpenFont {
    TTF_Font* font = nullptr;  // null when the file could not be opened
    int pixelSize = 0;         // the size the font is set to
  };
  // The one open font of a face and style (opened at pixelSize when new), at whatever
  // size it is now.
  OpenFont& Shared(FontFace face, FontStyle style, int pixelSize);

  std::string directory_;
  TextLanguage defaultLanguage_ = TextLanguage::Default;
  std::unordered_map<uint32_t, OpenFont> fonts_;  // by FontKey(face, style, 0, 0)
  std::vector<uint8_t> coverage_[3];                 // BMP: 0 unknown, 1 yes, 2 no
  std::unordered_map<char32_t, bool> coverageHigh_[3];  // beyond the BMP
  bool missingLogged_[int(FontFace::Count)][2] = {};
  bool ttfReady_ = false;
};

}  // namespace engine
