// Fuzz target: the locale table reader. What lookups rely on after a load: at least one
// locale, every code, ISO name and display name present, valid UTF-8 and codes unique,
// and every lookup answering valid UTF-8 in every locale. A refused table keeps the one
// before it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Localization.h"

using engine::Localization;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);  // the missing-text warnings are expected
  Localization::Reset();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!Localization::LoadTableText(text, &error)) {
    if (error.empty() || Localization::IsInitialised()) __builtin_trap();
    return 0;
  }
  const auto& locales = Localization::AvailableLocales();
  if (locales.empty() || locales.size() > Localization::kMaxLocales) __builtin_trap();
  for (size_t i = 0; i < locales.size(); ++i) {
    const engine::Locale& l = locales[i];
    if (l.code.empty() || l.iso639_2.size() != 3 || l.displayName.empty()) __builtin_trap();
    if (!engine::IsValidUtf8(l.displayName)) __builtin_trap();
    if (Localization::FindLocale(l.code) != int(i)) __builtin_trap();  // unique
  }
  // Keys taken from the input itself reach real entries as well as missing ones.
  const std::string_view keys[] = {"PopupButton_OK", "A", "", text.substr(0, 16), text.substr(size / 2, 8)};
  for (size_t i = 0; i < locales.size(); ++i) {
    Localization::SelectLocale(int(i));
    if (Localization::SelectedIndex() != int(i)) __builtin_trap();
    for (std::string_view key : keys) {
      const std::string_view found = Localization::Lookup(Localization::TableName(), key);
      if (found != key && !engine::IsValidUtf8(found)) __builtin_trap();
    }
  }
  // A second, broken load changes nothing.
  const std::string code = locales.back().code;
  if (Localization::LoadTableText("{", &error) || Localization::SelectedLocale()->code != code) __builtin_trap();
  Localization::Reset();
  return 0;
}
