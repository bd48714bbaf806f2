// PrefsSettings: the device settings (sound volume, vibration) kept in the engine's stored
// key-value settings under "settings_<Key>" rather than in the save file.
//
// Which key has which kind and default comes from the "prefs_settings" asset. Ints and
// floats are stored as the engine's ints and floats; bools ("True"/"False"), longs,
// doubles, strings and date-times as text. Numbers are written and read in one fixed
// format whatever the device's language, so a change of language never makes a stored
// value unreadable. A stored value that can't be read gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/shell/GlobalSave.h"

class PrefsSettings {
 public:
  enum class Key { Vibration = 0, Volume = 1 };
  static constexpr int KeyCount = 2;
  enum class FieldType { Bool = 0, Float = 1, Int = 2, Long = 3, String = 4, DateTime = 5, Double = 6 };

  struct SettingInfo {
    Key key = Key::Vibration;
    FieldType fieldType = FieldType::Bool;
    int index = 0;  // position in the array of that kind
  };
  template <class T> struct TypedSetting {
    T defaultValue{};
    T value{};
  };
  using BoolSetting = TypedSetting<bool>;
  using FloatSetting = TypedSetting<float>;
  using IntSetting = TypedSetting<int>;
  using LongSetting = TypedSetting<int64_t>;
  using StringSetting = TypedSetting<std::string>;
  using DateTimeSetting = TypedSetting<std::string>;  // a date and time held as text
  using DoubleSetting = TypedSetting<double>;

  struct SettingsContainer {
    std::vector<SettingInfo> settingInfos;  // indexed by the key's number
    std::vector<BoolSetting> boolSettings;
    std::vector<FloatSetting> floatSettings;
    std::vector<IntSetting> intSettings;
    std::vector<LongSetting> longSettings;
    std::vector<StringSetting> stringSettings;
    std::vector<DateTimeSetting> dateTimeSettings;
    std::vector<DoubleSetting> doubleSettings;
  };

  /// A class's note that it needs a setting of a kind (kept beside the class as a constant;
  /// the asset check below makes sure the asset has it).
  struct RequireSettingAttribute {
    const char* name;
    FieldType fieldType;
  };

  SettingsContainer settings;

  /// The registered instance (null until Init).
  static inline PrefsSettings* prefsSettings = nullptr;

  /// Fills the container from an asset: {"settings": [{"key": "Volume", "type": "Float",
  /// "default": 1.0}, ...]}, one entry per key. False with "reason" when the asset is
  /// malformed (unknown key or kind, a missing or repeated key, a default of the wrong kind).
  static bool FromAsset(const nlohmann::json& asset, PrefsSettings& out, std::string& error);
  /// The "prefs_settings" asset (a broken asset stops start-up, as every asset does).
  static PrefsSettings& Asset();

  /// Registers this asset as the one instance and loads the stored values.
  void Init();
  /// For every key in order: the stored value when the key exists and reads as the kind,
  /// otherwise the default.
  void Load();
  /// Writes every setting's current value back.
  void Save();

  static bool GetBool(Key key);
  static float GetFloat(Key key);
  static int GetInt(Key key);
  static int64_t GetLong(Key key);
  static std::string GetString(Key key);
  static double GetDouble(Key key);
  /// The stored text parsed as a date and time ("yyyy-MM-dd HH:mm:ss", local time); the
  /// epoch when it can't be parsed.
  static SaveDateTime GetDateTime(Key key);

  static void SetBool(Key key, bool value);
  static void SetFloat(Key key, float value);
  static void SetInt(Key key, int value);
  static void SetLong(Key key, int64_t value);
  static void SetString(Key key, const std::string& value);
  static void SetDouble(Key key, double value);
  static void SetDateTime(Key key, SaveDateTime value);
  static void SetDateTime(Key key, const std::string& value);

  /// The key's info; null (error logged) when no instance is registered or the key is unknown.
  static const SettingInfo* GetSettingInfo(Key key);
  /// The stored key exists.
  static bool HasKey(Key key);
  /// Deletes the stored key.
  static void RemoveKey(Key key);

  /// "settings_" followed by the key's name.
  static std::string StoredKey(Key key);
  static const char* KeyName(Key key);
  static const char* FieldTypeName(FieldType type);

  // Text forms of the text-stored kinds; Parse* give false for text that isn't one.
  static std::string BoolToText(bool value) { return value ? "True" : "False"; }
  static bool ParseBool(std::string_view text, bool& out);
  static std::string LongToText(int64_t value);
  static bool ParseLong(std::string_view text, int64_t& out);
  static std::string DoubleToText(double value);
  static bool ParseDouble(std::string_view text, double& out);
  static std::string DateTimeToText(SaveDateTime value);
  static bool ParseDateTime(std::string_view text, SaveDateTime& out);
};
