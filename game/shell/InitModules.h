// The start-up modules of this game (the tween engine's is with the tween engine):
// stored device settings, audio, ads, the ball's outline, the message panel and custom
// objects. Each creates its service on the Initialiser's object, which survives every
// scene change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "game/shell/InitModule.h"

class AdsData;
class PrefsSettings;

/// Loads the stored device settings (volume, vibration) before anything reads them.
class PrefsInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Core/Prefs Settings"};
  PrefsInitModule() { moduleName = "Prefs Settings"; }

  /// The settings asset, named in the start-up settings by its asset file ("prefs_settings").
  PrefsSettings* prefsSettings = nullptr;

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};

/// Makes the audio facade with the game's sound set and music.
class AudioControllerInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Core/Audio Controller"};
  AudioControllerInitModule() { moduleName = "Audio Controller"; }

  /// The sound set: this game's sounds and music are synthesised ("synth").
  std::string audioSettings = "synth";
  bool playRandomMusic = true;

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};

/// Starts the ads facade with its consent step (AdsManager::Init).
class AdsManagerInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Services/Ads Manager"};
  AdsManagerInitModule() { moduleName = "Ads Manager"; }

  std::string settings;           // the ads settings asset's name; empty: none
  /// The settings read from that asset when the module's fields are read (null: none).
  std::shared_ptr<const AdsData> adsSettings;
  std::string dummyCanvasPrefab;  // template of the placeholder ads' canvas
  std::string gdprPrefab;         // template of the consent pop-up
  bool loadAdOnStart = true;

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};

/// Hands the outline effect its two materials.
class SimpleOutlineInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Modules/Simple Outline"};
  SimpleOutlineInitModule() { moduleName = "Simple Outline"; }

  std::shared_ptr<engine::Material> fillMaterial;
  std::shared_ptr<engine::Material> maskMaterial;

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};

/// Makes the message panel's canvas under the Initialiser and initialises it.
class FloatingMessageInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Modules/Floating Message"};
  FloatingMessageInitModule() { moduleName = "Floating Message"; }

  std::string canvas = "FloatingMessageCanvas";  // template name

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};

/// Makes a copy of each listed template under the Initialiser, in list order.
class PrefabInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Helpers/Custom Prefab Initialization"};
  PrefabInitModule() { moduleName = "Custom Prefab Initialization"; }

  /// Template names; an empty name (or one no template has) is a missing template.
  std::vector<std::string> prefabs;

  void CreateComponent(Initialiser* initialiser) override;
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};
