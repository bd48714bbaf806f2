// PrefsInitModule: reading the named stored-settings asset and loading the settings.
#include <map>
#include <memory>

#include "engine/core/Assets.h"
#include "game/shell/InitModules.h"
#include "game/shell/PrefsSettings.h"

bool PrefsInitModule::LoadFields(const nlohmann::json& e, std::string& error) {
  std::string name = "prefs_settings";
  if (e.contains("prefsSettings")) {
    if (!e["prefsSettings"].is_string()) {
      error = "\"prefsSettings\" must name a settings asset";
      return false;
    }
    name = e["prefsSettings"].get<std::string>();
  }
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
      error = "\"prefsSettings\": " + why;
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
