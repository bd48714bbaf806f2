// PrefsInitModule: reading the named stored-settings asset and loading the settings.
#include <map>
#include <memory>

#include "engine/core/Assets.h"
#include "game/shell/InitModules.h"
#include "game/shell/PrefsSettings.h"

bool PrefsInitModule::LoadFields(const nlohmann::json& e, engine::JsonReader& r) {
  std::string name = "prefs_settings";
  if (!r.String(e, "prefsSettings", name, 128)) return false;
  if (name == "prefs_settings") {
    prefsSettings = &PrefsSettings::Asset();
    return true;
  }
  // Another asset: loaded once and kept for the application's life, as assets are.
  static std::map<std::string, std::unique_ptr<PrefsSettings>> loaded;
  auto& slot = loaded[name];
  if (!slot) {
    nlohmann::json asset;
    auto settings = std::make_unique<PrefsSettings>();
    std::string why;
    if (!engine::Assets::TryLoadJson(name, asset, why) || !PrefsSettings::FromAsset(asset, *settings, why)) {
      loaded.erase(name);
      r.Push("prefsSettings");
      r.Fail(why);
      r.Pop();
      return false;
    }
    slot = std::move(settings);
  }
  prefsSettings = slot.get();
  return true;
}

void PrefsInitModule::CreateComponent(Initialiser*) {
  if (prefsSettings) prefsSettings->Init();
}
