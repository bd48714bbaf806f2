// TextUtils: the text lookup every page uses to show a string-table entry by key.
// Until the language service supplies the selected locale's table, the lookup gives the
// English text of the keys the game uses so far, and any other key as itself.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class TextUtils {
 public:
  /// The name of the string table the game's texts live in.
  static constexpr std::string_view kLocaleTable = "LocaleTable";
  /// The text of `key` in the selected language (for now: English, or the key itself
  /// for a key without an English text).
  static std::string GetLocalizeText(std::string_view key);
  /// The same lookup without a copy: a view of the built-in text of `key` (it lives as
  /// long as the program), or `key` itself when there is none.
  static std::string_view LocalizeTextView(std::string_view key);
  /// The text of `key` with "{0}", "{1}"... replaced by the arguments in that order (a
  /// placeholder without an argument stays as it is).
  static std::string Format(std::string_view key, std::initializer_list<std::string_view> args);
  /// Calls `callback` after every change of the selected language (main thread); returns
  /// an id for UnsubscribeLanguageChanged.
  static int SubscribeLanguageChanged(std::function<void()> callback);
  static void UnsubscribeLanguageChanged(int id);
};
