// TweenInitModule: the start-up settings of the tween engine and the step that creates
// it: the Tween component goes on the start-up object (which survives scene loads), the
// lists get their capacities and the easing functions their custom curves. The start-up
// module list calls CreateComponent; its module base class lives with the start-up code.
#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "game/framework/Ease.h"

class Tween;

class TweenInitModule {
 public:
  static constexpr std::string_view moduleName = "Tween";

  /// Custom easing curves (null: none).
  const EasingSettings* easingSettings = nullptr;
  int tweensUpdateCount = 300;
  int tweensFixedUpdateCount = 30;
  int tweensLateUpdateCount = 0;
  bool enableSystemLogs = false;

  /// Adds the Tween component to holder, initialises the lists, then the easing functions.
  Tween* CreateComponent(engine::GameObject* holder) const;
};
