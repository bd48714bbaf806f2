// Fuzz target: PrefsSettings decoding. The first byte picks the kind of the Vibration
// setting; the rest is the text a device left under "settings_Vibration". Loading must
// give the stored value or the default, and a value set must read back after a restart.
// The same bytes are also tried as a settings asset.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "game/shell/JsonLimits.h"
#include "game/shell/PrefsSettings.h"

namespace {
const char* kKinds[] = {"Bool", "Float", "Int", "Long", "String", "DateTime", "Double"};
nlohmann::json DefaultFor(int kind) {
  switch (kind) {
    case 0: return true;
    case 1: return 0.5;
    case 2: return 3;
    case 3: return 4;
    case 5: return "2026-01-02 03:04:05";
    case 6: return 0.25;
    default: return "text";
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::StoredSettings;
  static const bool quiet = (engine::Log::SetMinimumLevel(engine::LogLevel::Error), true);
  (void)quiet;
  engine::LogCapture capture;
  if (size == 0) return 0;
  const int kind = data[0] % 7;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  nlohmann::json asset = {{"settings",
                           {{{"key", "Vibration"}, {"type", kKinds[kind]}, {"default", DefaultFor(kind)}},
                            {{"key", "Volume"}, {"type", "Float"}, {"default", 1.0}}}}};
  PrefsSettings prefs;
  std::string error;
  if (!PrefsSettings::FromAsset(asset, prefs, error)) std::abort();
  StoredSettings::DeleteAll();
  StoredSettings::SetString("settings_Vibration", text);
  prefs.Init();
  // What was read is written back and must read back the same.
  PrefsSettings::prefsSettings = &prefs;
  prefs.Save();
  PrefsSettings again;
  PrefsSettings::FromAsset(asset, again, error);
  again.Init();
  const auto& a = prefs.settings;
  const auto& b = again.settings;
  if (a.boolSettings.size() && a.boolSettings[0].value != b.boolSettings[0].value) std::abort();
  if (a.longSettings.size() && a.longSettings[0].value != b.longSettings[0].value) std::abort();
  if (a.doubleSettings.size() && a.doubleSettings[0].value != b.doubleSettings[0].value) std::abort();
  if (a.stringSettings.size() && a.stringSettings[0].value != b.stringSettings[0].value) std::abort();
  if (a.dateTimeSettings.size() && a.dateTimeSettings[0].value != b.dateTimeSettings[0].value) std::abort();
  if (a.doubleSettings.size() && !std::isfinite(a.doubleSettings[0].value)) std::abort();

  // The bytes as a settings asset: refused with a reason or complete.
  nlohmann::json doc;
  if (ParseJsonLimited(text, doc)) {
    PrefsSettings fromAsset;
    if (PrefsSettings::FromAsset(doc, fromAsset, error)) {
      if (fromAsset.settings.settingInfos.size() != size_t(PrefsSettings::KeyCount)) std::abort();
    } else if (error.empty()) {
      std::abort();
    }
  }
  PrefsSettings::prefsSettings = nullptr;
  return 0;
}
