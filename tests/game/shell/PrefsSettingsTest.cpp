// PrefsSettings: device settings in the stored key-value settings under "settings_" keys.
#include "engine/core/Assets.h"
#include "engine/core/StoredSettings.h"
#include "game/shell/PrefsSettings.h"
#include "tests/game/shell/SaveFileFixture.h"

namespace {

using engine::LogLevel;
using engine::StoredSettings;
using Key = PrefsSettings::Key;

// Exercises typed settings whose keys, kinds and defaults come from a JSON asset and whose values
// live in StoredSettings. The order matters: StoredSettings is loaded from the fixture's
// directory, FromAsset fills an instance, and Init reads the stored values into it and registers
// it as the one the static getters and setters use. That registration is a plain static pointer to
// an instance the fixture owns, so the destructor clears it before the instance goes away.
struct PrefsSettingsTest : SaveFileFixture {
  PrefsSettings prefs;
  PrefsSettingsTest() {
    StoredSettings::Load(dir.string());
    std::string error;
    // The shipped asset: Vibration a bool (default true), Volume a float (default 1).
    EXPECT_TRUE(PrefsSettings::FromAsset(engine::Assets::RequireJson("prefs_settings"), prefs, error)) << error;
  }
  ~PrefsSettingsTest() override { PrefsSettings::prefsSettings = nullptr; }
  /// As a new start of the application.
  void Restart() {
    // Load reads the file back, so values not saved first would be lost. A failed assertion leaves
    // only this helper, and the calling test goes on.
    ASSERT_TRUE(StoredSettings::Save());
    StoredSettings::Load(dir.string());
    prefs.Init();
  }
};

TEST_F(PrefsSettingsTest, VolumeIsTheDefaultUntilSetAndSurvivesARestart) {
  prefs.Init();
  // Init does not write defaults to the store: the getter returns 1 while the key is still absent.
  EXPECT_FALSE(PrefsSettings::HasKey(Key::Volume));
  EXPECT_FLOAT_EQ(PrefsSettings::GetFloat(Key::Volume), 1.0f);
  EXPECT_TRUE(PrefsSettings::GetBool(Key::Vibration));
  PrefsSettings::SetFloat(Key::Volume, 0.35f);
  PrefsSettings::SetBool(Key::Vibration, false);
  EXPECT_TRUE(PrefsSettings::HasKey(Key::Volume));
  EXPECT_FLOAT_EQ(StoredSettings::GetFloat("settings_Volume"), 0.35f);
  // A float is kept as a native float, but a bool is kept as text with a capital letter.
  EXPECT_EQ(StoredSettings::GetString("settings_Vibration"), "False");
  Restart();
  EXPECT_FLOAT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.35f);
  EXPECT_FALSE(PrefsSettings::GetBool(Key::Vibration));
  PrefsSettings::RemoveKey(Key::Volume);
  Restart();
  EXPECT_FLOAT_EQ(PrefsSettings::GetFloat(Key::Volume), 1.0f);
}

// Kinds are matched exactly and nothing is converted: even GetDouble on the Float setting is an
// error. It returns 0, not the setting's default of 1. The log is cleared after Init so that the
// count of three covers just these three calls.
TEST_F(PrefsSettingsTest, AnOperationOfTheWrongKindFailsAndStoresNothing) {
  prefs.Init();
  log.Clear();
  PrefsSettings::SetInt(Key::Volume, 3);
  PrefsSettings::SetString(Key::Vibration, "yes");
  EXPECT_EQ(PrefsSettings::GetDouble(Key::Volume), 0.0);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Incorrect settings type"));
  EXPECT_FALSE(PrefsSettings::HasKey(Key::Volume));
  EXPECT_FALSE(PrefsSettings::HasKey(Key::Vibration));
  EXPECT_FLOAT_EQ(PrefsSettings::GetFloat(Key::Volume), 1.0f);
}

// Every kind through its stored form, and stored values that can't be read.
TEST_F(PrefsSettingsTest, EveryKindIsStoredAsItsTextAndBadStoredTextGivesTheDefault) {
  struct Case {
    const char* type;
    nlohmann::json def;
    std::string storedText;  // what a device left behind
    bool readable;
  };
  // The whole text must parse or the default is used: "12abc" gives 5, not 12. A number too large
  // for 64 bits also gives the default instead of being clamped, while -9000000000 shows that
  // values beyond 32 bits are kept. "nan" and a decimal comma are refused for a Double.
  const std::vector<Case> cases = {
      {"Bool", false, "True", true},     {"Bool", false, "true", true},  {"Bool", true, "1", false},
      {"Long", 5, "-9000000000", true},  {"Long", 5, "12abc", false},    {"Long", 5, "99999999999999999999", false},
      {"Double", 0.5, "2.25", true},     {"Double", 0.5, "nan", false},  {"Double", 0.5, "1,5", false},
      {"String", "a", "any text", true}, {"DateTime", "2026-01-02 03:04:05", "2026-12-24 11:45:00", true},
      {"DateTime", "2026-01-02 03:04:05", "24/12/2026", false},
  };
  for (const Case& c : cases) {
    // The kind belongs to the asset and not to the key, so Vibration can stand for each kind in
    // turn. Volume is there because an asset that lacks a key is refused.
    nlohmann::json asset = {{"settings",
                             {{{"key", "Vibration"}, {"type", c.type}, {"default", c.def}},
                              {{"key", "Volume"}, {"type", "Float"}, {"default", 1.0}}}}};
    PrefsSettings p;
    std::string error;
    ASSERT_TRUE(PrefsSettings::FromAsset(asset, p, error)) << error;
    // Written straight to the store, past the typed setters, and before Init, which is what reads
    // it.
    StoredSettings::SetString("settings_Vibration", c.storedText);
    p.Init();
    const auto& s = p.settings;
    std::string t = c.type;
    if (t == "Bool") {
      EXPECT_EQ(PrefsSettings::GetBool(Key::Vibration), c.readable ? true : c.def.get<bool>()) << c.storedText;
    }
    if (t == "Long") {
      EXPECT_EQ(PrefsSettings::GetLong(Key::Vibration), c.readable ? -9000000000LL : 5) << c.storedText;
      PrefsSettings::SetLong(Key::Vibration, INT64_MIN);
      EXPECT_EQ(StoredSettings::GetString("settings_Vibration"), "-9223372036854775808");
    }
    if (t == "Double") {
      EXPECT_DOUBLE_EQ(PrefsSettings::GetDouble(Key::Vibration), c.readable ? 2.25 : 0.5) << c.storedText;
      PrefsSettings::SetDouble(Key::Vibration, 0.1);
      // The text is the short form that reads back as the same double, without extra digits.
      EXPECT_EQ(StoredSettings::GetString("settings_Vibration"), "0.1");
    }
    if (t == "String") {
      EXPECT_EQ(PrefsSettings::GetString(Key::Vibration), "any text");
    }
    if (t == "DateTime") {
      EXPECT_EQ(s.dateTimeSettings[0].value, c.readable ? c.storedText : c.def.get<std::string>());
      SaveDateTime when{};
      ASSERT_TRUE(PrefsSettings::ParseDateTime(s.dateTimeSettings[0].value, when));
      EXPECT_EQ(PrefsSettings::GetDateTime(Key::Vibration), when);
      PrefsSettings::SetDateTime(Key::Vibration, when);
      // The reference s shows the value after the set. In the unreadable row this is the default,
      // so "24/12/2026" in the store is replaced by "2026-01-02 03:04:05".
      EXPECT_EQ(StoredSettings::GetString("settings_Vibration"), s.dateTimeSettings[0].value);
    }
  }
}

TEST_F(PrefsSettingsTest, AMalformedAssetIsRefusedWithTheReason) {
  // The default is passed as JSON so that a row can give one of the wrong type, such as "loud" for
  // a Float.
  auto entry = [](const char* key, const char* type, nlohmann::json def) {
    return nlohmann::json{{"key", key}, {"type", type}, {"default", def}};
  };
  const std::vector<nlohmann::json> bad = {
      nlohmann::json::object(),
      {{"settings", {entry("Volume", "Float", 1.0)}}},                                      // Vibration missing
      {{"settings", {entry("Volume", "Float", 1.0), entry("Volume", "Float", 1.0)}}},       // twice
      {{"settings", {entry("Volume", "Float", "loud"), entry("Vibration", "Bool", true)}}},  // wrong default
      {{"settings", {entry("Volume", "Colour", 1), entry("Vibration", "Bool", true)}}},     // unknown kind
      {{"settings", {entry("Loudness", "Float", 1), entry("Vibration", "Bool", true)}}},    // unknown key
  };
  for (const auto& asset : bad) {
    PrefsSettings p;
    std::string error;
    EXPECT_FALSE(PrefsSettings::FromAsset(asset, p, error)) << asset.dump();
    EXPECT_FALSE(error.empty());
  }
  // Before Init nothing is registered: a logged error and the kind's zero value.
  PrefsSettings::prefsSettings = nullptr;
  log.Clear();
  // The default of 1 belongs to an instance, so with none registered the getter can only return 0.
  EXPECT_FLOAT_EQ(PrefsSettings::GetFloat(Key::Volume), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace
