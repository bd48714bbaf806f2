// TweenInitModule: creating the tween engine at start-up.
#include "game/framework/TweenInitModule.h"

#include "game/framework/Tween.h"
#include "game/shell/Initialiser.h"

void TweenInitModule::CreateComponent(Initialiser* initialiser) {
  if (initialiser) CreateComponent(initialiser->gameObject());
}

Tween* TweenInitModule::CreateComponent(engine::GameObject* holder) const {
  if (!holder) return nullptr;
  Tween* tween = holder->AddComponent<Tween>();
  Tween::Init(tweensUpdateCount, tweensFixedUpdateCount, tweensLateUpdateCount, enableSystemLogs);
  Ease::Initialise(easingSettings);
  return tween;
}

bool TweenInitModule::LoadFields(const nlohmann::json& e, std::string& error) {
  constexpr int kMaxCapacity = 100000;
  for (auto [key, field] : {std::pair{"tweensUpdateCount", &tweensUpdateCount},
                            std::pair{"tweensFixedUpdateCount", &tweensFixedUpdateCount},
                            std::pair{"tweensLateUpdateCount", &tweensLateUpdateCount}}) {
    if (!e.contains(key)) continue;
    if (!e[key].is_number_integer() || e[key].get<long long>() < 0 || e[key].get<long long>() > kMaxCapacity) {
      error = std::string("\"") + key + "\" must be a whole number from 0 to 100000";
      return false;
    }
    *field = e[key].get<int>();
  }
  if (e.contains("enableSystemLogs")) {
    if (!e["enableSystemLogs"].is_boolean()) {
      error = "\"enableSystemLogs\" must be true or false";
      return false;
    }
    enableSystemLogs = e["enableSystemLogs"].get<bool>();
  }
  return true;
}
