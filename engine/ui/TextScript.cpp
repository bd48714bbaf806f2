// TextScript: UTF-8 decoding and coarse script classification.
#include "engine/ui/TextScript.h"

#include "engine/core/Utf8.h"

namespace engine {

char32_t DecodeUtf8(std::string_view s, size_t& i) {
  char32_t cp = 0;
  const size_t n = DecodeUtf8Strict(s, i, cp);
  if (n == 0) {  // malformed: one byte stands for a replacement character
    ++i;
    return 0xFFFD;
  }
  i += n;
  return cp;
}

Script ScriptOf(char32_t cp) {
  if (cp < 0x80) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return Script::Latin;
    return Script::Common;
  }
  if (cp < 0x2000) {
    if (cp >= 0x0E00 && cp <= 0x0E7F) return Script::Thai;
    if (cp >= 0x1100 && cp <= 0x11FF) return Script::Hangul;
    if (cp == 0xA0 || cp == 0xD7 || cp == 0xF7 || (cp >= 0xA1 && cp <= 0xBF)) return Script::Common;
    if (cp < 0x0590) return Script::Latin;         // Latin, IPA, Greek, Cyrillic, Armenian
    if (cp >= 0x1E00) return Script::Latin;        // Latin extended additional, Greek ext.
    if (cp >= 0x10A0 && cp <= 0x10FF) return Script::Latin;  // Georgian
    return Script::Complex;                         // Hebrew, Arabic, Indic, ...
  }
  if (cp < 0x2E80) return Script::Common;  // punctuation, symbols, arrows, box drawing
  if (cp >= 0x3040 && cp <= 0x30FF) return Script::Kana;
  if (cp >= 0x31F0 && cp <= 0x31FF) return Script::Kana;
  if (cp >= 0x3130 && cp <= 0x318F) return Script::Hangul;
  if (cp >= 0xAC00 && cp <= 0xD7FF) return Script::Hangul;
  if (cp >= 0x2E80 && cp <= 0x2FDF) return Script::Han;   // radicals
  if (cp >= 0x3000 && cp <= 0x303F) return Script::Common;  // CJK punctuation
  if (cp >= 0x3400 && cp <= 0x4DBF) return Script::Han;
  if (cp >= 0x4E00 && cp <= 0x9FFF) return Script::Han;
  if (cp >= 0xF900 && cp <= 0xFAFF) return Script::Han;
  if (cp >= 0xFF00 && cp <= 0xFFEF) return Script::Common;  // full-width forms
  if (cp >= 0xFB00 && cp <= 0xFB06) return Script::Latin;
  if (cp >= 0x20000 && cp <= 0x3FFFF) return Script::Han;
  if (cp >= 0x1F000) return Script::Common;  // emoji and symbols
  if (cp >= 0xA640 && cp <= 0xA7FF) return Script::Latin;  // Cyrillic/Latin extended
  if (cp >= 0xFE00 && cp <= 0xFE6F) return Script::Common;
  return Script::Complex;
}

bool IsCombiningMark(char32_t cp) {
  if (cp >= 0x0300 && cp <= 0x036F) return true;
  if (cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E))
    return true;
  if (cp >= 0x1AB0 && cp <= 0x1AFF) return true;
  if (cp >= 0x1DC0 && cp <= 0x1DFF) return true;
  if (cp >= 0x20D0 && cp <= 0x20FF) return true;
  if (cp >= 0xFE20 && cp <= 0xFE2F) return true;
  if (cp == 0x200D || cp == 0x200C) return true;  // joiners stay with their run
  if (cp >= 0xFE00 && cp <= 0xFE0F) return true;  // variation selectors
  if (cp >= 0x3099 && cp <= 0x309A) return true;  // kana voicing marks
  return false;
}

bool IsBreakAnywhere(char32_t cp) {
  const Script s = ScriptOf(cp);
  if (s == Script::Han || s == Script::Kana) return true;
  if (cp >= 0x3000 && cp <= 0x303F) return true;
  if (cp >= 0xFF00 && cp <= 0xFFEF) return true;
  return false;
}

}  // namespace engine
