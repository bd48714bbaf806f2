// Localization: the locale table reader, the selection and its change event, the text
// lookup with its fallbacks, and the device's culture.
#include "engine/platform/Localization.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Utf8.h"

namespace engine {

namespace {

// Maps keyed by std::string that are searched with a std::string_view, so a lookup
// builds no key.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// A locale's texts: views into the table's one block of text, in one list sorted by the
// keys' hashes (the table is read once, then searched by halves over whole numbers), so
// it costs one list per locale instead of two strings and a node per text.
class TextMap {
 public:
  struct Entry {
    size_t hash;
    std::string_view first, second;  // key, text
  };
  using const_iterator = std::vector<Entry>::const_iterator;
  void reserve(size_t n) { entries_.reserve(n); }
  // Keys are unique (the reader refuses a key written twice); Sort once all are in.
  void emplace(std::string_view key, std::string_view text) { entries_.push_back({TextHash{}(key), key, text}); }
  void Sort() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.hash != b.hash ? a.hash < b.hash : a.first < b.first; });
  }
  bool empty() const { return entries_.empty(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  const_iterator find(std::string_view key) const {
    const size_t hash = TextHash{}(key);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                               [](const Entry& e, size_t h) { return e.hash < h; });
    for (; it != entries_.end() && it->hash == hash; ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  size_t count(std::string_view key) const { return find(key) != end() ? 1 : 0; }

 private:
  std::vector<Entry> entries_;
};
using KeySet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

struct Table {
  Table() = default;
  Table(const Table&) = delete;  // the maps view `text`: the table stays where it is built
  Table& operator=(const Table&) = delete;
  std::string name;
  std::string text;  // every key and text of every locale; its room is taken once, never moves
  std::vector<Locale> locales;
  std::vector<TextMap> texts;  // one per locale, same order
};

struct Subscriber {
  int id = 0;  // 0 once unsubscribed (removed after the event is raised)
  std::function<void()> callback;
};

struct State {
  std::unique_ptr<Table> table;
  bool loadAttempted = false;
  int selected = 0;
  // Keys already warned about, per locale index, and keys no locale has.
  std::vector<KeySet> warnedMissing;
  KeySet warnedNowhere;
  KeySet warnedTables;
  // Subscribers; while the event is raised new ones wait in `pending`, so the list being
  // walked never moves.
  std::vector<Subscriber> subscribers;
  std::vector<Subscriber> pending;
  int raising = 0;
  bool removedWhileRaising = false;
  int nextId = 1;
  void (*listener)(const Locale*) = nullptr;
  std::optional<std::string> cultureOverride;
};

State& S() {
  static State state;
  return state;
}

const std::vector<Locale> kNoLocales;

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || (c >= '0' && c <= '9'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// A language tag as we accept it in the table: letters, digits and '-', starting with a
// letter, no empty part.
bool IsLanguageTag(std::string_view s) {
  if (s.empty() || s.size() > Localization::kMaxCodeLength || !IsAsciiAlpha(s.front()) || s.back() == '-')
    return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '-') {
      if (s[i - 1] == '-') return false;
    } else if (!IsAsciiAlnum(s[i])) {
      return false;
    }
  }
  return true;
}

std::string_view LanguageOf(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// Reads one required non-empty string member of a locale.
bool ReadName(JsonReader& r, const nlohmann::json& obj, const char* key, std::string& out, size_t maxLength) {
  const auto it = obj.find(key);
  if (it == obj.end()) {
    r.Push(key);
    return r.Fail("missing");
  }
  if (!r.String(obj, key, out, maxLength)) return false;
  r.Push(key);
  if (out.empty()) return r.Fail("is empty");
  if (!IsValidUtf8(out)) return r.Fail("is not valid UTF-8");
  r.Pop();
  return true;
}

// Finds a key written twice in one object. The parser keeps the last of them without a
// word, and in a file translators edit by hand that silently drops a translation.
class DuplicateKeyFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::string duplicate;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.text.clear();
    level.keys.clear();
    return true;
  }
  bool key(string_t& k) override {
    if (depth_ == 0) return true;
    Level& level = levels_[depth_ - 1];
    level.keys.push_back({uint32_t(level.text.size()), uint32_t(k.size())});
    level.text.append(k);
    return true;
  }
  bool end_object() override {
    if (depth_ == 0) return true;
    Level& level = levels_[--depth_];
    // The keys sorted by text, the same written twice end up side by side.
    const auto view = [&level](const Span& span) { return std::string_view(level.text).substr(span.at, span.size); };
    std::sort(level.keys.begin(), level.keys.end(), [&](const Span& a, const Span& b) { return view(a) < view(b); });
    for (size_t i = 1; i < level.keys.size(); ++i) {
      if (view(level.keys[i - 1]) == view(level.keys[i])) {
        duplicate = view(level.keys[i]);
        return false;  // stop at the first
      }
    }
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // The keys of each open object, kept as spans of one text per nesting level: the levels
  // are reused object after object, so the whole table is checked with a handful of
  // allocations instead of one or two per key.
  struct Span {
    uint32_t at, size;
  };
  struct Level {
    std::string text;
    std::vector<Span> keys;
  };
  std::vector<Level> levels_;
  size_t depth_ = 0;
};

bool ReadTable(const std::string& text, const std::string& label, Table& table, std::string& error) {
  nlohmann::json doc;
  // The table nests four levels (document, locale list, locale, texts).
  if (!ParseJsonText(text, label, doc, error, 8, Localization::kMaxTableBytes)) return false;
  {
    // The text parsed above, so this pass sees the same bounded nesting.
    DuplicateKeyFinder finder;
    nlohmann::json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, false);
    if (!finder.duplicate.empty()) {
      error = label + ": the key \"" + finder.duplicate.substr(0, 80) +
              "\" is written twice in one object; only one of its texts would be kept";
      return false;
    }
  }
  JsonReader r(label, &text);
  const auto done = [&] {
    error = r.error();
    return false;
  };
  if (!r.IsObject(doc, "the locale table")) return done();
  table.name = "LocaleTable";
  if (doc.contains("table")) {
    if (!r.String(doc, "table", table.name, Localization::kMaxKeyLength)) return done();
    r.Push("table");
    if (table.name.empty()) {
      r.Fail("is empty");
      return done();
    }
    if (!IsValidUtf8(table.name)) {
      r.Fail("is not valid UTF-8");
      return done();
    }
    r.Pop();
  }
  if (!doc.contains("locales")) {
    r.Push("locales");
    r.Fail("missing: the table needs at least one locale");
    return done();
  }
  const nlohmann::json& list = doc["locales"];
  r.Push("locales");
  if (!r.IsArray(list, "the locale list", Localization::kMaxLocales)) return done();
  if (list.empty()) {
    r.Fail("is empty: the table needs at least one locale");
    return done();
  }
  // The room for every key and text at once, so the views the maps keep never move.
  size_t textBytes = 0;
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) continue;
    const auto found = entry.find("texts");
    if (found == entry.end() || !found->is_object()) continue;
    for (auto it = found->begin(); it != found->end(); ++it)
      if (it.value().is_string()) textBytes += it.key().size() + it.value().get_ref<const std::string&>().size();
  }
  table.text.reserve(textBytes);
  const auto keep = [&table](std::string_view part) {
    const size_t at = table.text.size();
    table.text.append(part);
    return std::string_view(table.text).substr(at, part.size());
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    r.Push(int(i));
    if (!r.IsObject(entry, "a locale")) return done();
    Locale locale;
    if (!ReadName(r, entry, "code", locale.code, Localization::kMaxCodeLength)) return done();
    if (!IsLanguageTag(locale.code)) {
      r.Push("code");
      r.Fail("\"" + locale.code + "\" is not a language tag such as \"ko-KR\"");
      return done();
    }
    for (const Locale& other : table.locales) {
      if (EqualsNoCase(other.code, locale.code)) {
        r.Push("code");
        r.Fail("\"" + locale.code + "\" is already the code of another locale");
        return done();
      }
    }
    if (!ReadName(r, entry, "iso639_2", locale.iso639_2, 3)) return done();
    if (locale.iso639_2.size() != 3 || !IsAsciiAlpha(locale.iso639_2[0]) || !IsAsciiAlpha(locale.iso639_2[1]) ||
        !IsAsciiAlpha(locale.iso639_2[2])) {
      r.Push("iso639_2");
      r.Fail("must be three letters, such as \"kor\"");
      return done();
    }
    for (char& c : locale.iso639_2) c = Lower(c);
    if (!ReadName(r, entry, "name", locale.displayName, Localization::kMaxKeyLength)) return done();
    if (entry.contains("audience")) {
      std::string audience;
      if (!r.String(entry, "audience", audience, Localization::kMaxTableBytes)) return done();
      if (!IsValidUtf8(audience)) {
        r.Push("audience");
        r.Fail("is not valid UTF-8");
        return done();
      }
    }
    TextMap texts;
    if (entry.contains("texts")) {
      const nlohmann::json& obj = entry["texts"];
      r.Push("texts");
      if (!r.IsObject(obj, "the texts")) return done();
      texts.reserve(obj.size());
      for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        r.Push(key);
        if (key.empty() || key.size() > Localization::kMaxKeyLength) {
          r.Fail("a key must have 1 to " + std::to_string(Localization::kMaxKeyLength) + " bytes");
          return done();
        }
        if (!IsValidUtf8(key)) {
          r.Fail("the key is not valid UTF-8");
          return done();
        }
        if (!it.value().is_string()) {
          r.Fail("must be a text, not " + JsonBrief(it.value()));
          return done();
        }
        const std::string& value = it.value().get_ref<const std::string&>();
        if (!IsValidUtf8(value)) {
          r.Fail("is not valid UTF-8");
          return done();
        }
        r.Pop();
        const std::string_view keptKey = keep(key);
        texts.emplace(keptKey, keep(value));
      }
      r.Pop();
    }
    if (i == 0 && texts.empty()) {
      r.Push("texts");
      r.Fail("the first locale holds the texts every other locale falls back to, and has none");
      return done();
    }
    table.locales.push_back(std::move(locale));
    texts.Sort();
    table.texts.push_back(std::move(texts));
    r.Pop();
  }
  // A key only a translation has is most likely a misspelt key: the game never asks for
  // it, or asks for it and finds no English text to fall back to.
  for (size_t i = 1; i < table.texts.size(); ++i) {
    int unknown = 0;
    std::string first;
    for (const TextMap::Entry& entry : table.texts[i]) {
      const std::string_view key = entry.first;
      if (table.texts[0].count(key)) continue;
      if (unknown++ == 0) first = key;
    }
    if (unknown)
      Log::Warning(label + ": " + table.locales[i].code + " has " + std::to_string(unknown) +
                   " key(s) that " + table.locales[0].code + " lacks, such as \"" + first + "\"");
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ":0: can't open the locale table";
    return false;
  }
  out.clear();
  char buf[16384];
  size_t n;
  bool tooLarge = false;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > Localization::kMaxTableBytes) {
      tooLarge = true;
      break;
    }
    out.append(buf, n);
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (tooLarge) {
    error = path + ":0: the locale table is larger than " + std::to_string(Localization::kMaxTableBytes) + " bytes";
    return false;
  }
  if (readError) {
    error = path + ":0: can't read the locale table";
    return false;
  }
  return true;
}

void NotifyListener() {
  State& s = S();
  if (s.listener) s.listener(Localization::SelectedLocale());
}

void RaiseChanged() {
  State& s = S();
  ++s.raising;
  // Subscribers added meanwhile wait in `pending` and are not called this time; one that
  // is unsubscribed meanwhile is skipped (its callback lives on until the event ends).
  const size_t count = s.subscribers.size();
  for (size_t i = 0; i < count; ++i) {
    if (s.subscribers[i].id == 0) continue;
    s.subscribers[i].callback();
  }
  if (--s.raising > 0) return;
  if (s.removedWhileRaising) {
    std::erase_if(s.subscribers, [](const Subscriber& sub) { return sub.id == 0; });
    s.removedWhileRaising = false;
  }
  for (Subscriber& sub : s.pending)
    if (sub.id != 0) s.subscribers.push_back(std::move(sub));
  s.pending.clear();
}

bool Install(std::unique_ptr<Table> table) {
  State& s = S();
  const bool reload = s.table != nullptr;
  std::string selectedCode;
  if (reload) selectedCode = s.table->locales[size_t(s.selected)].code;
  s.table = std::move(table);
  s.loadAttempted = true;
  s.warnedMissing.assign(s.table->locales.size(), KeySet{});
  s.warnedNowhere.clear();
  s.warnedTables.clear();
  s.selected = 0;
  if (reload) {
    const int again = Localization::FindLocale(selectedCode);
    if (again >= 0) s.selected = again;
  }
  NotifyListener();
  // Texts on screen came from the old table: every label sets its text again.
  if (reload) RaiseChanged();
  return true;
}

}  // namespace

bool Localization::LoadTable(const std::string& path, std::string* error) {
  std::string text, why;
  std::unique_ptr<Table> table = std::make_unique<Table>();
  if (!ReadWholeFile(path, text, why) || !ReadTable(text, path, *table, why)) {
    if (error) *error = why;
    return false;
  }
  return Install(std::move(table));
}

bool Localization::LoadTableText(std::string_view json, std::string* error) {
  std::string why;
  std::unique_ptr<Table> table = std::make_unique<Table>();
  if (json.size() > kMaxTableBytes) {
    why = "locale table:0: the text is larger than " + std::to_string(kMaxTableBytes) + " bytes";
  } else if (ReadTable(std::string(json), "locale table", *table, why)) {
    return Install(std::move(table));
  }
  if (error) *error = why;
  return false;
}

void Localization::EnsureLoaded() {
  State& s = S();
  // One attempt per process (or per Reset): a missing file is not read again per lookup.
  if (s.table || s.loadAttempted) return;
  s.loadAttempted = true;
  std::string error;
  if (!LoadTable(Paths::assetsPath() + "locale_table.json", &error))
    Log::Error("[Localization]: the locale table can't be used, texts show their keys: " + error);
}

bool Localization::IsInitialised() { return S().table != nullptr; }

std::string_view Localization::TableName() {
  const State& s = S();
  return s.table ? std::string_view(s.table->name) : std::string_view();
}

const std::vector<Locale>& Localization::AvailableLocales() {
  const State& s = S();
  return s.table ? s.table->locales : kNoLocales;
}

int Localization::SelectedIndex() { return S().selected; }

const Locale* Localization::SelectedLocale() {
  const State& s = S();
  return s.table ? &s.table->locales[size_t(s.selected)] : nullptr;
}

void Localization::SelectLocale(int index) {
  State& s = S();
  if (!s.table || index < 0 || size_t(index) >= s.table->locales.size() || index == s.selected) return;
  s.selected = index;
  NotifyListener();
  RaiseChanged();
}

int Localization::FindLocale(std::string_view code) {
  const State& s = S();
  if (!s.table || code.empty()) return -1;
  for (size_t i = 0; i < s.table->locales.size(); ++i)
    if (s.table->locales[i].code == code) return int(i);
  return -1;
}

int Localization::FindLocaleForCulture(std::string_view culture) {
  const State& s = S();
  if (!s.table || culture.empty()) return -1;
  if (const int exact = FindLocale(culture); exact >= 0) return exact;
  for (size_t i = 0; i < s.table->locales.size(); ++i)
    if (EqualsNoCase(s.table->locales[i].code, culture)) return int(i);
  const std::string_view language = LanguageOf(culture);
  if (language.empty()) return -1;
  // Chinese is two written languages: the script, or a region that implies it, picks
  // Simplified or Traditional before the language alone does.
  if (EqualsNoCase(language, "zh")) {
    // A script names the writing outright; a region implies it (Taiwan, Hong Kong and
    // Macau write Traditional characters, the rest Simplified).
    int script = 0;  // 1 Simplified, 2 Traditional
    bool traditionalRegion = false;
    std::string_view rest = culture.substr(language.size());
    while (!rest.empty() && script == 0) {
      rest.remove_prefix(1);  // the '-'
      const std::string_view part = rest.substr(0, rest.find('-'));
      if (EqualsNoCase(part, "Hans")) script = 1;
      if (EqualsNoCase(part, "Hant")) script = 2;
      if (EqualsNoCase(part, "TW") || EqualsNoCase(part, "HK") || EqualsNoCase(part, "MO")) traditionalRegion = true;
      rest.remove_prefix(part.size());
    }
    const bool traditional = script == 2 || (script == 0 && traditionalRegion);
    const int found = FindLocale(traditional ? "zh-TW" : "zh-CN");
    if (found >= 0) return found;
  }
  for (size_t i = 0; i < s.table->locales.size(); ++i)
    if (EqualsNoCase(LanguageOf(s.table->locales[i].code), language)) return int(i);
  return -1;
}

std::string_view Localization::Lookup(std::string_view table, std::string_view key) {
  EnsureLoaded();
  State& s = S();
  if (!s.table) return key;
  if (table != s.table->name) {
    if (s.warnedTables.find(table) == s.warnedTables.end()) {
      s.warnedTables.emplace(table);
      Log::Warning(std::string(table) + ": no such string table; the texts show their keys");
    }
    return key;
  }
  const size_t sel = size_t(s.selected);
  const TextMap& texts = s.table->texts[sel];
  if (const auto it = texts.find(key); it != texts.end() && (sel == 0 || !it->second.empty())) return it->second;
  const TextMap& first = s.table->texts[0];
  const auto fallback = first.find(key);
  if (fallback == first.end()) {
    if (s.warnedNowhere.find(key) == s.warnedNowhere.end()) {
      s.warnedNowhere.emplace(key);
      Log::Warning(s.table->name + ": no text for " + std::string(key));
    }
    return key;
  }
  KeySet& warned = s.warnedMissing[sel];
  if (warned.find(key) == warned.end()) {
    warned.emplace(key);
    Log::Warning(s.table->name + ": no " + s.table->locales[sel].code + " text for " + std::string(key));
  }
  return fallback->second;
}

int Localization::SubscribeLocaleChanged(std::function<void()> callback) {
  State& s = S();
  if (!callback) return 0;
  const int id = s.nextId++;
  (s.raising ? s.pending : s.subscribers).push_back(Subscriber{id, std::move(callback)});
  return id;
}

void Localization::UnsubscribeLocaleChanged(int id) {
  State& s = S();
  if (id <= 0) return;
  for (Subscriber& sub : s.pending)
    if (sub.id == id) sub.id = 0;
  for (size_t i = 0; i < s.subscribers.size(); ++i) {
    if (s.subscribers[i].id != id) continue;
    if (s.raising) {
      s.subscribers[i].id = 0;  // removed once the event has been raised
      s.removedWhileRaising = true;
    } else {
      s.subscribers.erase(s.subscribers.begin() + std::ptrdiff_t(i));
    }
    return;
  }
}

void Localization::SetSelectionListener(void (*listener)(const Locale*)) {
  S().listener = listener;
  NotifyListener();
}

std::string Localization::CultureFromPosixLocale(std::string_view value) {
  // language[_territory][.codeset][@modifier]; a script may stand before the territory
  // ("zh_Hant_TW").
  value = value.substr(0, value.find_first_of(".@"));
  if (value.empty() || value == "C" || value == "POSIX" || value.size() > kMaxCodeLength) return {};
  std::string out;
  size_t part = 0;
  while (!value.empty()) {
    const size_t sep = value.find_first_of("_-");
    const std::string_view sub = value.substr(0, sep);
    value = sep == std::string_view::npos ? std::string_view() : value.substr(sep + 1);
    if (sep != std::string_view::npos && value.empty()) return {};  // a trailing separator
    if (part == 0) {
      if (sub.size() < 2 || sub.size() > 3) return {};
      for (char c : sub) {
        if (!IsAsciiAlpha(c)) return {};
        out.push_back(Lower(c));
      }
    } else {
      if (sub.empty() || sub.size() > 8) return {};
      for (char c : sub)
        if (!IsAsciiAlnum(c)) return {};
      out.push_back('-');
      // A region is upper case ("KR"), a script title case ("Hant").
      for (size_t i = 0; i < sub.size(); ++i)
        out.push_back(sub.size() == 4 ? (i == 0 ? Upper(sub[i]) : Lower(sub[i])) : Upper(sub[i]));
    }
    ++part;
  }
  return out;
}

std::string Localization::DeviceCulture() {
  const State& s = S();
  if (s.cultureOverride) return *s.cultureOverride;
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    std::string found;
    for (const SDL_Locale* l = list; l->language && found.empty(); ++l) {
      std::string text = l->language;
      if (l->country && *l->country) text += std::string("_") + l->country;
      found = CultureFromPosixLocale(text);
    }
    SDL_free(list);
    if (!found.empty()) return found;
  }
  // The POSIX order: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string culture = CultureFromPosixLocale(value);
    if (!culture.empty()) return culture;
    break;  // a set but unusable value ("C") means no language, not the next variable
  }
  return "en-US";
}

void Localization::SetDeviceCultureForTests(std::string culture) {
  State& s = S();
  if (culture.empty())
    s.cultureOverride.reset();
  else
    s.cultureOverride = std::move(culture);
}

void Localization::ResetSelection() {
  State& s = S();
  s.selected = 0;
  for (KeySet& set : s.warnedMissing) set.clear();
  s.warnedNowhere.clear();
  s.warnedTables.clear();
  NotifyListener();
}

void Localization::Reset() {
  State& s = S();
  void (*listener)(const Locale*) = s.listener;
  s.table.reset();
  s.loadAttempted = false;
  s.selected = 0;
  s.warnedMissing.clear();
  s.warnedNowhere.clear();
  s.warnedTables.clear();
  if (s.raising == 0) s.subscribers.clear();
  s.pending.clear();
  s.cultureOverride.reset();
  s.listener = listener;
  NotifyListener();
}

}  // namespace engine
