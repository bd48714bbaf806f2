// TextScript: UTF-8 decoding and the little Unicode knowledge text layout needs: which
// script a character belongs to, which characters are combining marks that must stay
// with the character before them, and where lines may break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

enum class Script : uint8_t {
  Common,  // spaces, digits, punctuation: take the script of their neighbours
  Latin,   // Latin, Greek, Cyrillic and other scripts drawn without shaping
  Thai,
  Han,
  Kana,
  Hangul,
  Complex,  // scripts that need shaping we don't otherwise know (Arabic, Indic...)
};

/// Decodes the code point at text[i] and advances i. Malformed bytes decode as U+FFFD
/// (one byte consumed), so no input can stall or overrun the decoder.
char32_t DecodeUtf8(std::string_view text, size_t& i);

/// The script of a code point (coarse: only what font choice and shaping need).
Script ScriptOf(char32_t cp);

/// Non-spacing marks (accents, Thai vowel and tone marks) that attach to the character
/// before them; they never start a run of their own.
bool IsCombiningMark(char32_t cp);

/// A line may break before this character without a space (CJK ideographs, kana,
/// full-width punctuation).
bool IsBreakAnywhere(char32_t cp);

/// Characters that are spaces for wrapping.
inline bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == '\t'; }

}  // namespace engine
