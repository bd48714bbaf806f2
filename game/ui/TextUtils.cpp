// TextUtils: key lookup over the localisation tables, the language-changed event and the
// font library's default language.
#include "game/ui/TextUtils.h"

#include <utility>

#include "engine/platform/Localization.h"
#include "engine/ui/FontLibrary.h"

using engine::Localization;
using engine::TextLanguage;

namespace {

void ApplyFontLanguage(const engine::Locale* selected) {
  engine::FontLibrary::Get().SetDefaultLanguage(selected ? TextUtils::FontLanguageFor(selected->code)
                                                         : TextLanguage::Default);
}

}  // namespace

void TextUtils::EnsureLocaleTable() {
  static bool listening = false;
  if (!listening) {
    listening = true;
    Localization::SetSelectionListener(&ApplyFontLanguage);
  }
  Localization::EnsureLoaded();
}

TextLanguage TextUtils::FontLanguageFor(std::string_view code) {
  const std::string_view language = code.substr(0, code.find('-'));
  if (language == "ja") return TextLanguage::Japanese;
  if (language == "ko") return TextLanguage::Korean;
  if (language == "zh") {
    // The Han forms follow the written standard: the script when the code names it,
    // else the region (Taiwan, Hong Kong and Macau write Traditional characters).
    if (code.find("Hant") != std::string_view::npos) return TextLanguage::ChineseTraditional;
    if (code.find("Hans") != std::string_view::npos) return TextLanguage::ChineseSimplified;
    for (std::string_view region : {"-TW", "-HK", "-MO"})
      if (code.size() >= region.size() && code.substr(code.size() - region.size()) == region)
        return TextLanguage::ChineseTraditional;
    return TextLanguage::ChineseSimplified;
  }
  return TextLanguage::Other;
}

std::string TextUtils::GetLocalizeText(std::string_view key) { return std::string(LocalizeTextView(key)); }

std::string_view TextUtils::LocalizeTextView(std::string_view key) {
  EnsureLocaleTable();
  return Localization::Lookup(kLocaleTable, key);
}

int TextUtils::SubscribeLanguageChanged(std::function<void()> callback) {
  return Localization::SubscribeLocaleChanged(std::move(callback));
}

void TextUtils::UnsubscribeLanguageChanged(int id) { Localization::UnsubscribeLocaleChanged(id); }

std::string TextUtils::Format(std::string_view key, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = LocalizeTextView(key);
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size();) {
    // "{n}" with a single digit n naming an argument.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && size_t(pattern[i + 1] - '0') < args.size()) {
      out.append(*(args.begin() + (pattern[i + 1] - '0')));
      i += 3;
      continue;
    }
    out.push_back(pattern[i++]);
  }
  return out;
}
