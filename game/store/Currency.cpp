// Currency: its pool, its cloud, its save object and the names of its type.
#include "game/store/Currency.h"

#include "engine/core/JsonRead.h"
#include "game/framework/Pool.h"
#include "game/store/CurrenciesHelper.h"
#include "game/store/FloatingCloud.h"

namespace {
constexpr const char* kTypeNames[Currency::TypeCount] = {"Coins"};
// The size of a flying element made from the icon.
constexpr engine::Vector2 kCloudElementSize{100, 100};
}  // namespace

Currency::Currency() = default;
Currency::~Currency() = default;
Currency::Currency(Currency&&) noexcept = default;
Currency& Currency::operator=(Currency&&) noexcept = default;

void Currency::Save::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) return;
  auto it = json.find("amount");
  if (it == json.end()) return;
  // A value that isn't a 32-bit whole number keeps the default rather than wrapping.
  engine::JsonReader r("save object");
  r.IntValue(*it, amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void Currency::Initialise() {
  pool = std::make_unique<Pool>(PoolSettings(TypeName(currencyType), model, 1, true));
  if (!floatingCloud.addToCloud) return;
  FloatingCloudSettings settings = floatingCloud.specialPrefab
                                       ? FloatingCloudSettings(TypeName(currencyType), floatingCloud.specialPrefab)
                                       : FloatingCloudSettings(TypeName(currencyType), icon, kCloudElementSize);
  settings.SetAudio(floatingCloud.appearAudioClip, floatingCloud.collectAudioClip);
  FloatingCloud::RegisterCase(settings);
}

std::string Currency::AmountFormatted() const { return CurrenciesHelper::Format(Amount()); }

const char* Currency::TypeName(Type type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t < TypeCount ? kTypeNames[t] : "";
}

bool Currency::TypeFromName(const std::string& name, Type& out) {
  for (int t = 0; t < TypeCount; ++t)
    if (name == kTypeNames[t]) {
      out = static_cast<Type>(t);
      return true;
    }
  return false;
}

std::string Currency::SaveKey(Type type) { return "currency:" + std::to_string(static_cast<int>(type)); }
