// TextUtils: the text lookup every page uses to show a string-table entry by key, in the
// selected language, from the string table "LocaleTable" (assets/locale_table.json,
// read once, at start-up or by the first lookup). A key the selected language lacks
// shows its English text; a key no language has shows itself (each warned once).
//
// It also keeps the font library's default language on the selected locale, so Han
// characters take the regional glyph forms of the language being read.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {
enum class TextLanguage : uint8_t;
}

class TextUtils {
 public:
  /// The name of the string table the game's texts live in.
  static constexpr std::string_view kLocaleTable = "LocaleTable";
  /// The text of `key` in the selected language (English when it has none, the key
  /// itself when no language has it).
  static std::string GetLocalizeText(std::string_view key);
  /// The same lookup without a copy or an allocation: a view of the table's text (valid
  /// until the table is loaded again), or `key` itself when no language has it.
  static std::string_view LocalizeTextView(std::string_view key);
  /// The text of `key` with "{0}", "{1}"... replaced by the arguments in that order (a
  /// placeholder without an argument stays as it is).
  static std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
  /// Calls `callback` after every change of the selected language (main thread); returns
  /// an id for UnsubscribeLanguageChanged.
  static int SubscribeLanguageChanged(std::function<void()> callback);
  static void UnsubscribeLanguageChanged(int id);

  /// Loads the locale table unless it is loaded (once) and keeps the font library's
  /// default language on the selected locale from then on.
  static void EnsureLocaleTable();
  /// The font language of a locale code: ja -> Japanese, ko -> Korean, zh-CN (and other
  /// Simplified Chinese) -> Simplified, zh-TW (and other Traditional) -> Traditional,
  /// anything else -> Other.
  static engine::TextLanguage FontLanguageFor(std::string_view localeCode);
};
