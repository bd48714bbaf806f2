// TweenInitModule: creating the tween engine at start-up.
#include "game/framework/TweenInitModule.h"

#include "game/framework/Tween.h"

Tween* TweenInitModule::CreateComponent(engine::GameObject* holder) const {
  if (!holder) return nullptr;
  Tween* tween = holder->AddComponent<Tween>();
  Tween::Init(tweensUpdateCount, tweensFixedUpdateCount, tweensLateUpdateCount, enableSystemLogs);
  Ease::Initialise(easingSettings);
  return tween;
}
