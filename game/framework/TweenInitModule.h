// TweenInitModule: the start-up settings of the tween engine and the step that creates
// it: the Tween component goes on the start-up object (which survives scene loads), the
// lists get their capacities and the easing functions their custom curves.
#pragma once

#include "engine/core/GameObject.h"
#include "game/framework/Ease.h"
#include "game/shell/InitModule.h"

class Tween;

class TweenInitModule : public InitModule {
 public:
  static constexpr RegisterModuleAttribute registerModule{"Core/Tween"};
  TweenInitModule() { moduleName = "Tween"; }

  /// Custom easing curves (null: none).
  const EasingSettings* easingSettings = nullptr;
  int tweensUpdateCount = 300;
  int tweensFixedUpdateCount = 30;
  int tweensLateUpdateCount = 0;
  bool enableSystemLogs = false;

  /// Creates the engine on the Initialiser's object.
  void CreateComponent(Initialiser* initialiser) override;
  /// Adds the Tween component to holder, initialises the lists, then the easing functions.
  Tween* CreateComponent(engine::GameObject* holder) const;
  /// Reads the three capacities (0 to 100000) and "enableSystemLogs".
  bool LoadFields(const nlohmann::json& entry, engine::JsonReader& reader) override;
};
