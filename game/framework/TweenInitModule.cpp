// TweenInitModule: creating the tween engine at start-up.
#include "game/framework/TweenInitModule.h"

#include "game/framework/Tween.h"
#include "game/shell/Initialiser.h"

void TweenInitModule::CreateComponent(Initialiser* initialiser) {
  // With no initialiser nothing is created and no list is set up.
  if (initialiser) CreateComponent(initialiser->gameObject());
}

Tween* TweenInitModule::CreateComponent(engine::GameObject* holder) const {
  if (!holder) return nullptr;
  Tween* tween = holder->AddComponent<Tween>();
  // Capacities are taken from the fields at this moment, so LoadFields has to run earlier to have
  // any effect.
  Tween::Init(tweensUpdateCount, tweensFixedUpdateCount, tweensLateUpdateCount, enableSystemLogs);
  Ease::Initialise(easingSettings);
  return tween;
}

bool TweenInitModule::LoadFields(const nlohmann::json& e, engine::JsonReader& r) {
  constexpr int kMaxCapacity = 100000;
  // The chain stops at the first read that fails, leaving the later fields at their previous
  // values.
  return r.Int(e, "tweensUpdateCount", tweensUpdateCount, 0, kMaxCapacity) &&
         r.Int(e, "tweensFixedUpdateCount", tweensFixedUpdateCount, 0, kMaxCapacity) &&
         r.Int(e, "tweensLateUpdateCount", tweensLateUpdateCount, 0, kMaxCapacity) &&
         r.Bool(e, "enableSystemLogs", enableSystemLogs);
}
