// Localization: the game's languages and its string tables. The tables live in one JSON
// data asset (assets/locale_table.json): the available locales in a fixed order (the
// settings page's drop-down uses the same order), each with its identifier code
// ("ko-KR"), its three-letter ISO 639-2 language name ("kor"), the name shown in the
// language list and the texts of every key in that language.
//
// One locale is selected at a time. A lookup gives the selected locale's text of a key;
// a key the locale lacks falls back to the first locale's text (English), with one
// warning per key; a key no locale has comes back as itself, also warned once. Selecting
// another locale raises the change event at once, so every text on screen can be set
// again without a restart.
//
// The device's culture comes from the operating system: SDL's preferred locales first,
// then the POSIX locale variables LC_ALL, LC_MESSAGES and LANG ("ko_KR.UTF-8" -> "ko-KR").
//
// The table file is outside input: its size is capped, every string must be valid UTF-8,
// every locale needs a non-empty code, ISO 639-2 name and display name, codes are unique
// and the first locale (whose texts the others fall back to) must have texts. A file that
// fails any of this is refused whole, with the reason, and the previous table stays.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One available language.
struct Locale {
  /// Identifier code, language and region: "en-US", "ko-KR", "zh-CN".
  std::string code;
  /// Three-letter ISO 639-2 language name, lower case: "eng", "kor".
  std::string iso639_2;
  /// The name shown in the language list, in the language itself.
  std::string displayName;
};

class Localization {
 public:
  /// The table file is refused above this size.
  static constexpr size_t kMaxTableBytes = size_t(4) << 20;
  /// At most this many locales; a code or ISO name longer than its cap is refused.
  static constexpr size_t kMaxLocales = 64;
  static constexpr size_t kMaxCodeLength = 35;
  static constexpr size_t kMaxKeyLength = 256;

  /// Reads the locale table from `path`. False (with the reason in `error`, and the
  /// previous table kept) when the file can't be read or is not a valid table.
  static bool LoadTable(const std::string& path, std::string* error = nullptr);
  /// The same from the file's text.
  static bool LoadTableText(std::string_view json, std::string* error = nullptr);
  /// Loads "<assets>/locale_table.json" unless a table is loaded (logs a failure).
  static void EnsureLoaded();
  /// A table is loaded and ready for lookups and selection.
  static bool IsInitialised();
  /// The loaded table's name ("LocaleTable"; empty before a load).
  static std::string_view TableName();

  /// The available locales, in the table's order.
  static const std::vector<Locale>& AvailableLocales();
  /// Index of the selected locale in AvailableLocales (0 before any selection).
  static int SelectedIndex();
  /// The selected locale (null when no table is loaded).
  static const Locale* SelectedLocale();
  /// Selects AvailableLocales()[index] (ignored when out of range) and raises the change
  /// event when it changed.
  static void SelectLocale(int index);
  /// Index of the locale with this identifier code, or -1.
  static int FindLocale(std::string_view code);
  /// Index of the locale that best serves a device culture with no exact match: the
  /// same language with the same script (zh-HK and zh-Hant-* are Traditional Chinese,
  /// zh-SG and zh-Hans-* Simplified), else the first locale of the same language; -1
  /// when no locale speaks the language. An exact code match wins.
  static int FindLocaleForCulture(std::string_view culture);

  /// The selected locale's text of `key` in `table` (with the fallbacks above). The view
  /// stays valid until the table is loaded again.
  static std::string_view Lookup(std::string_view table, std::string_view key);

  /// Called after every change of the selected locale, and after the table is loaded
  /// again (its texts may differ), on the main thread. Callbacks may subscribe and
  /// unsubscribe while the event is raised: one that joins is first called at the next
  /// change, one that leaves is not called again. Returns an id for Unsubscribe (0 for an
  /// empty callback).
  static int SubscribeLocaleChanged(std::function<void()> callback);
  static void UnsubscribeLocaleChanged(int id);

  /// Called with the selected locale after every change of the selection, after a load
  /// and after ResetSelection (null without a table). One listener; it survives Reset,
  /// so the layer that installs it (the font language) needs to do it once.
  static void SetSelectionListener(void (*listener)(const Locale* selected));

  /// The device's culture name ("en-US"): SDL's first preferred locale, else LC_ALL,
  /// LC_MESSAGES or LANG, else "en-US". Tests override it with SetDeviceCultureForTests
  /// (an empty text drops the override).
  static std::string DeviceCulture();
  static void SetDeviceCultureForTests(std::string culture);
  /// The culture name of a POSIX locale value: "ko_KR.UTF-8" -> "ko-KR", "en" -> "en";
  /// empty for "", "C", "POSIX" and anything that is not a language tag.
  static std::string CultureFromPosixLocale(std::string_view value);

  /// Back to the first locale with no change event, and the warnings given forgotten; the
  /// table and the subscribers stay (a new start-up object in the same process).
  static void ResetSelection();
  /// Drops the table, the selection, the subscribers and the warnings given (tests).
  static void Reset();
};

}  // namespace engine
