/*
 * Keeps a fixed set of typed settings in memory and mirrors them to the engine's key-value store.
 * FromAsset builds the layout from JSON: one array of values and defaults per kind, and a table
 * indexed by key that tells which array and position hold each setting. Init makes an instance the
 * current one, and Load then replaces its values with the stored ones. After that the typed
 * getters read memory only, while the setters write memory and store together. Before Init both
 * log an error; getters return a zero or empty value and setters change nothing.
 */
#include "game/shell/PrefsSettings.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"

namespace {

using Store = engine::StoredSettings;
using Key = PrefsSettings::Key;
using FieldType = PrefsSettings::FieldType;

// Indexed by Key, so the order must follow the enum. The names are also matched against the
// asset's "key" and become part of the stored key, so renaming one cuts players off from their
// saved value.
constexpr const char* kKeyNames[PrefsSettings::KeyCount] = {"Vibration", "Volume"};
// The position of a name is cast to FieldType in FromAsset, so the order must follow that enum,
// and the loops that count to 7 must change with the list.
constexpr const char* kTypeNames[] = {"Bool", "Float", "Int", "Long", "String", "DateTime", "Double"};
// Longest stored text that Load hands to a parser; anything longer is treated as empty text.
constexpr size_t kMaxStoredText = 4096;

void WrongType() { engine::Log::Error("Incorrect settings type"); }

// The info of key if an instance is registered and the key has that kind.
const PrefsSettings::SettingInfo* Checked(Key key, FieldType type) {
  // GetSettingInfo has already logged why it returned null, so nothing is logged here.
  const PrefsSettings::SettingInfo* info = PrefsSettings::GetSettingInfo(key);
  if (!info) return nullptr;
  if (info->fieldType != type) {
    WrongType();
    return nullptr;
  }
  return info;
}

// The pointer goes straight into the vector and would dangle if the vector grew, so callers use it
// at once and don't keep it.
template <class T> T* Slot(std::vector<PrefsSettings::TypedSetting<T>>& v, int index) {
  return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)].value : nullptr;
}

// The typed value of key through the container's array for that kind; null (logged)
// when there is no instance, the key is unknown or has another kind.
template <class T>
T* SlotFor(std::vector<PrefsSettings::TypedSetting<T>> PrefsSettings::SettingsContainer::*array, Key key,
           FieldType type) {
  // Date settings share the std::string element type with string settings, so the compiler can't
  // catch a mix-up: each caller must pass the array and the FieldType that belong together. The
  // current instance can be dereferenced because Checked returns null without one.
  const PrefsSettings::SettingInfo* info = Checked(key, type);
  return info ? Slot(PrefsSettings::prefsSettings->settings.*array, info->index) : nullptr;
}

}  // namespace

const char* PrefsSettings::KeyName(Key key) {
  int k = int(key);
  return k >= 0 && k < KeyCount ? kKeyNames[k] : "";
}

const char* PrefsSettings::FieldTypeName(FieldType type) {
  int t = int(type);
  return t >= 0 && t < 7 ? kTypeNames[t] : "";
}

// The key at index 1 is stored as "settings_Volume". Changing the prefix would make existing
// stored values unreachable.
std::string PrefsSettings::StoredKey(Key key) { return std::string("settings_") + KeyName(key); }

// On false, out keeps its old value.
bool PrefsSettings::ParseBool(std::string_view text, bool& out) {
  // Written as "True"/"False"; any letter case is read.
  auto eq = [&](const char* word) {
    // Equal lengths are required first, which rejects "true " and keeps word[i] within the word.
    if (text.size() != std::strlen(word)) return false;
    for (size_t i = 0; i < text.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
  };
  if (eq("true")) out = true;
  else if (eq("false")) out = false;
  else return false;
  return true;
}

std::string PrefsSettings::LongToText(int64_t value) { return std::to_string(value); }

// The whole text must be a number: "12a" stops at the "a" and fails. By then out already holds 12,
// so a caller must set its own fallback on false, as Load does.
bool PrefsSettings::ParseLong(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

// Without a precision argument, to_chars writes the shortest text that reads back as the same
// double, with a point whatever the locale: 0.1 becomes "0.1".
std::string PrefsSettings::DoubleToText(double value) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, p) : "0";
}

// Parsing goes into a local, so out changes only on success. The isfinite test is needed because
// from_chars also accepts "inf" and "nan".
bool PrefsSettings::ParseDouble(std::string_view text, double& out) {
  if (text.empty()) return false;
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string PrefsSettings::DateTimeToText(SaveDateTime value) { return FormatLocalDateTime(value); }

bool PrefsSettings::ParseDateTime(std::string_view text, SaveDateTime& out) {
  return ParseLocalDateTime(text, out);
}

// Everything is built in a local container and moved into out at the very end, so a rejected asset
// leaves out as it was. Entries may come in any order, since the table is filled by key, but each
// key must appear exactly once.
bool PrefsSettings::FromAsset(const nlohmann::json& asset, PrefsSettings& out, std::string& error) {
  SettingsContainer c;
  c.settingInfos.resize(KeyCount);
  std::vector<bool> seen(KeyCount, false);
  const nlohmann::json* list = asset.is_object() && asset.contains("settings") ? &asset["settings"] : nullptr;
  if (!list || !list->is_array()) {
    error = "\"settings\" must be a list of {key, type, default}";
    return false;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    std::string where = "settings[" + std::to_string(i) + "]: ";
    if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("type") ||
        !e["type"].is_string() || !e.contains("default")) {
      error = where + "needs \"key\", \"type\" and \"default\"";
      return false;
    }
    int key = -1, type = -1;
    for (int k = 0; k < KeyCount; ++k)
      if (e["key"] == kKeyNames[k]) key = k;
    for (int t = 0; t < 7; ++t)
      if (e["type"] == kTypeNames[t]) type = t;
    if (key < 0 || type < 0) {
      error = where + "unknown key or type";
      return false;
    }
    if (seen[size_t(key)]) {
      error = where + "the key " + kKeyNames[key] + " is listed twice";
      return false;
    }
    seen[size_t(key)] = true;
    const nlohmann::json& d = e["default"];
    // The index 0 is a placeholder. Each case below takes the size of its array before appending,
    // so the first Bool gets 0 and the second 1. Positions count per kind: a Bool and a Float
    // setting can both have index 0.
    SettingInfo info{Key(key), FieldType(type), 0};
    auto bad = [&] {
      error = where + "the default is not a " + kTypeNames[type];
      return false;
    };
    switch (FieldType(type)) {
      case FieldType::Bool:
        if (!d.is_boolean()) return bad();
        info.index = int(c.boolSettings.size());
        // Value and default start out equal, so the instance holds usable values even before Load.
        c.boolSettings.push_back({d.get<bool>(), d.get<bool>()});
        break;
      case FieldType::Float:
        if (!d.is_number() || !std::isfinite(d.get<double>())) return bad();
        info.index = int(c.floatSettings.size());
        c.floatSettings.push_back({d.get<float>(), d.get<float>()});
        break;
      case FieldType::Int:
        // The range is checked before get<int>, which converts without a check of its own. A
        // default written as 5.0 is refused too, since JSON reads it as a floating-point number.
        if (!d.is_number_integer() || d < INT32_MIN || d > INT32_MAX) return bad();
        info.index = int(c.intSettings.size());
        c.intSettings.push_back({d.get<int>(), d.get<int>()});
        break;
      case FieldType::Long:
        if (!d.is_number_integer()) return bad();
        info.index = int(c.longSettings.size());
        c.longSettings.push_back({d.get<int64_t>(), d.get<int64_t>()});
        break;
      case FieldType::String:
        if (!d.is_string()) return bad();
        info.index = int(c.stringSettings.size());
        c.stringSettings.push_back({d.get<std::string>(), d.get<std::string>()});
        break;
      case FieldType::DateTime: {
        SaveDateTime t;
        // The parsed time serves only as a check; the setting keeps the date as text.
        if (!d.is_string() || !ParseDateTime(d.get<std::string>(), t)) return bad();
        info.index = int(c.dateTimeSettings.size());
        c.dateTimeSettings.push_back({d.get<std::string>(), d.get<std::string>()});
        break;
      }
      case FieldType::Double:
        if (!d.is_number() || !std::isfinite(d.get<double>())) return bad();
        info.index = int(c.doubleSettings.size());
        c.doubleSettings.push_back({d.get<double>(), d.get<double>()});
        break;
    }
    c.settingInfos[size_t(key)] = info;
  }
  // A key without an entry would leave a default-made SettingInfo in the table, and Save and the
  // accessors would then work from a kind and index nobody chose.
  for (int k = 0; k < KeyCount; ++k)
    if (!seen[size_t(k)]) {
      error = std::string("the key ") + kKeyNames[k] + " has no entry";
      return false;
    }
  out.settings = std::move(c);
  return true;
}

// The asset is read at the first call, and the same instance is returned from then on. The flag is
// raised before reading, so there is a single attempt.
PrefsSettings& PrefsSettings::Asset() {
  static PrefsSettings asset;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    std::string error;
    if (!FromAsset(engine::Assets::RequireJson("prefs_settings"), asset, error))
      engine::Assets::Fatal("prefs_settings.json:1: " + error);
  }
  return asset;
}

// The static pointer doesn't own the instance, which must therefore outlive every use of the
// accessors. Calling Init on another instance redirects all of them to it.
void PrefsSettings::Init() {
  prefsSettings = this;
  Load();
}

// Values in memory are overwritten: each setting takes its stored value or, when that is absent or
// unreadable, its default. Nothing is written back to the store.
void PrefsSettings::Load() {
  for (int k = 0; k < KeyCount; ++k) {
    if (size_t(k) >= settings.settingInfos.size()) break;
    const SettingInfo& info = settings.settingInfos[size_t(k)];
    const std::string stored = StoredKey(Key(k));
    const bool has = Store::HasKey(stored);
    const size_t i = size_t(info.index);
    // A lambda, so that the store is read as text only for the kinds kept as text.
    auto text = [&]() -> std::string {
      std::string t = Store::GetString(stored, "");
      return t.size() > kMaxStoredText ? std::string() : t;
    };
    switch (info.fieldType) {
      case FieldType::Bool:
        if (i < settings.boolSettings.size()) {
          auto& s = settings.boolSettings[i];
          // The parser is skipped when nothing is stored. Falling back to the default on failure
          // also replaces whatever a failed parse may have left in the value.
          if (!has || !ParseBool(text(), s.value)) s.value = s.defaultValue;
        }
        break;
      case FieldType::Float:
        if (i < settings.floatSettings.size()) {
          auto& s = settings.floatSettings[i];
          float v = has ? Store::GetFloat(stored, s.defaultValue) : s.defaultValue;
          // A stored NaN or infinity is replaced by the default.
          s.value = std::isfinite(v) ? v : s.defaultValue;
        }
        break;
      case FieldType::Int:
        if (i < settings.intSettings.size()) {
          auto& s = settings.intSettings[i];
          s.value = has ? Store::GetInt(stored, s.defaultValue) : s.defaultValue;
        }
        break;
      case FieldType::Long:
        if (i < settings.longSettings.size()) {
          auto& s = settings.longSettings[i];
          if (!has || !ParseLong(text(), s.value)) s.value = s.defaultValue;
        }
        break;
      case FieldType::String:
        if (i < settings.stringSettings.size()) {
          auto& s = settings.stringSettings[i];
          s.value = has ? Store::GetString(stored, s.defaultValue) : s.defaultValue;
        }
        break;
      case FieldType::DateTime:
        if (i < settings.dateTimeSettings.size()) {
          auto& s = settings.dateTimeSettings[i];
          SaveDateTime t;
          std::string v = has ? text() : std::string();
          // The stored text is kept exactly as found once it parses, not formatted anew.
          s.value = has && ParseDateTime(v, t) ? v : s.defaultValue;
        }
        break;
      case FieldType::Double:
        if (i < settings.doubleSettings.size()) {
          auto& s = settings.doubleSettings[i];
          if (!has || !ParseDouble(text(), s.value)) s.value = s.defaultValue;
        }
        break;
    }
  }
}

// Writes every setting, also those still at their default, so HasKey is true for all of them
// afterwards. Each kind must be written in the form Load reads: Float and Int through the store's
// own types, the others as text.
void PrefsSettings::Save() {
  for (const SettingInfo& info : settings.settingInfos) {
    const std::string stored = StoredKey(info.key);
    const size_t i = size_t(info.index);
    switch (info.fieldType) {
      case FieldType::Bool:
        if (i < settings.boolSettings.size()) Store::SetString(stored, BoolToText(settings.boolSettings[i].value));
        break;
      case FieldType::Float:
        if (i < settings.floatSettings.size()) Store::SetFloat(stored, settings.floatSettings[i].value);
        break;
      case FieldType::Int:
        if (i < settings.intSettings.size()) Store::SetInt(stored, settings.intSettings[i].value);
        break;
      case FieldType::Long:
        if (i < settings.longSettings.size()) Store::SetString(stored, LongToText(settings.longSettings[i].value));
        break;
      case FieldType::String:
        if (i < settings.stringSettings.size()) Store::SetString(stored, settings.stringSettings[i].value);
        break;
      case FieldType::DateTime:
        if (i < settings.dateTimeSettings.size()) Store::SetString(stored, settings.dateTimeSettings[i].value);
        break;
      case FieldType::Double:
        if (i < settings.doubleSettings.size()) Store::SetString(stored, DoubleToText(settings.doubleSettings[i].value));
        break;
    }
  }
}

// The entry belongs to the current instance, so the pointer must not be kept across another
// FromAsset into it. Both failures are logged here, which lets callers simply pass the null on.
const PrefsSettings::SettingInfo* PrefsSettings::GetSettingInfo(Key key) {
  if (!prefsSettings) {
    engine::Log::Error("[Prefs Settings]: the settings are used before the Prefs Settings module has started");
    return nullptr;
  }
  int k = int(key);
  if (k < 0 || size_t(k) >= prefsSettings->settings.settingInfos.size()) {
    engine::Log::Error("[Prefs Settings]: unknown setting " + std::to_string(k));
    return nullptr;
  }
  return &prefsSettings->settings.settingInfos[size_t(k)];
}

// Asks the store, not memory: a setting that has a default but was never written gives false.
bool PrefsSettings::HasKey(Key key) { return Store::HasKey(StoredKey(key)); }
// Only the stored entry goes. The value in memory stays until the next Load, and a Save before
// that writes it back.
void PrefsSettings::RemoveKey(Key key) { Store::DeleteKey(StoredKey(key)); }

// A false result can also mean that the lookup failed; only the log tells the two apart. The other
// getters do the same with their zero or empty value.
bool PrefsSettings::GetBool(Key key) {
  bool* v = SlotFor(&SettingsContainer::boolSettings, key, FieldType::Bool);
  return v ? *v : false;
}
float PrefsSettings::GetFloat(Key key) {
  float* v = SlotFor(&SettingsContainer::floatSettings, key, FieldType::Float);
  return v ? *v : 0.0f;
}
int PrefsSettings::GetInt(Key key) {
  int* v = SlotFor(&SettingsContainer::intSettings, key, FieldType::Int);
  return v ? *v : 0;
}
int64_t PrefsSettings::GetLong(Key key) {
  int64_t* v = SlotFor(&SettingsContainer::longSettings, key, FieldType::Long);
  return v ? *v : 0;
}
std::string PrefsSettings::GetString(Key key) {
  std::string* v = SlotFor(&SettingsContainer::stringSettings, key, FieldType::String);
  return v ? *v : std::string();
}
double PrefsSettings::GetDouble(Key key) {
  double* v = SlotFor(&SettingsContainer::doubleSettings, key, FieldType::Double);
  return v ? *v : 0.0;
}
// The date is kept as text and parsed at each call. Without a matching setting the result is the
// clock's epoch.
SaveDateTime PrefsSettings::GetDateTime(Key key) {
  std::string* v = SlotFor(&SettingsContainer::dateTimeSettings, key, FieldType::DateTime);
  SaveDateTime t{};
  if (v) ParseDateTime(*v, t);
  return t;
}

// The store is written only when the lookup succeeds, so a wrong key or kind changes neither
// memory nor store. The other setters follow the same pattern.
void PrefsSettings::SetBool(Key key, bool value) {
  if (bool* v = SlotFor(&SettingsContainer::boolSettings, key, FieldType::Bool)) {
    *v = value;
    Store::SetString(StoredKey(key), BoolToText(value));
  }
}
void PrefsSettings::SetFloat(Key key, float value) {
  if (float* v = SlotFor(&SettingsContainer::floatSettings, key, FieldType::Float)) {
    *v = value;
    Store::SetFloat(StoredKey(key), value);
  }
}
// Kinds are not converted: calling this for a setting declared as Float logs the wrong type and
// changes nothing.
void PrefsSettings::SetInt(Key key, int value) {
  if (int* v = SlotFor(&SettingsContainer::intSettings, key, FieldType::Int)) {
    *v = value;
    Store::SetInt(StoredKey(key), value);
  }
}
// Stored as decimal text, the form ParseLong reads back in Load.
void PrefsSettings::SetLong(Key key, int64_t value) {
  if (int64_t* v = SlotFor(&SettingsContainer::longSettings, key, FieldType::Long)) {
    *v = value;
    Store::SetString(StoredKey(key), LongToText(value));
  }
}
void PrefsSettings::SetString(Key key, const std::string& value) {
  if (std::string* v = SlotFor(&SettingsContainer::stringSettings, key, FieldType::String)) {
    *v = value;
    Store::SetString(StoredKey(key), value);
  }
}
void PrefsSettings::SetDouble(Key key, double value) {
  if (double* v = SlotFor(&SettingsContainer::doubleSettings, key, FieldType::Double)) {
    *v = value;
    Store::SetString(StoredKey(key), DoubleToText(value));
  }
}
// Goes through the text overload, so memory and store receive the same local-time text.
void PrefsSettings::SetDateTime(Key key, SaveDateTime value) { SetDateTime(key, DateTimeToText(value)); }
void PrefsSettings::SetDateTime(Key key, const std::string& value) {
  if (std::string* v = SlotFor(&SettingsContainer::dateTimeSettings, key, FieldType::DateTime)) {
    *v = value;
    Store::SetString(StoredKey(key), value);
  }
}
