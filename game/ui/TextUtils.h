// TextUtils: the text lookup every page uses to show a string-table entry by key.
// Until the language service supplies the selected locale's table, the lookup gives the
// key itself, so pages show their keys rather than nothing.
#pragma once

#include <string>
#include <string_view>

class TextUtils {
 public:
  /// The name of the string table the game's texts live in.
  static constexpr std::string_view kLocaleTable = "LocaleTable";
  /// The text of `key` in the selected language (for now: the key).
  static std::string GetLocalizeText(std::string_view key);
};
