#include "game/shell/GlobalSave.h"

#include <cstdint>

namespace {

// UTF-8 text to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string ToUtf16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1Fu; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0Fu; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07u; extra = 3; }
    else { out.push_back(0xFFFD); ++i; continue; }
    bool ok = i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) { out.push_back(0xFFFD); ++i; continue; }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

}  // namespace

int GlobalSave::NameHash(const std::string& uniqueName) {
  // Two interleaved djb2-style accumulators over the UTF-16 units, taken in pairs; a unit
  // of value 0 ends the text.
  std::u16string units = ToUtf16(uniqueName);
  uint32_t h1 = 5381, h2 = 5381;
  size_t i = 0;
  for (;;) {
    if (i >= units.size() || units[i] == 0) break;
    h1 = (h1 * 33u) ^ uint32_t(units[i]);
    if (i + 1 >= units.size() || units[i + 1] == 0) break;
    h2 = (h2 * 33u) ^ uint32_t(units[i + 1]);
    i += 2;
  }
  return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

void GlobalSave::Flush() {
  saveObjects.clear();
  saveObjects.reserve(saveObjectsList.size());
  for (auto& entry : saveObjectsList) {
    entry->Flush();
    saveObjects.push_back({entry->Hash(), entry->Json(), entry->Restored()});
  }
}

void GlobalSave::RestoreEntries(const std::vector<SavedEntry>& entries) {
  saveObjectsList.clear();
  for (const SavedEntry& e : entries)
    saveObjectsList.push_back(std::make_unique<SavedDataContainer>(e.hash, e.json));
  saveObjects = entries;
  for (auto& e : saveObjects) e.Restored = false;
}
