// Currency: one currency of the game (the coins): its type, its icon, the template its
// pool copies, whether it flies as a floating cloud, the change event labels listen to
// and the save object that holds its amount.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIEvent.h"
#include "game/shell/SaveObjects.h"

class Pool;
class Currency;

/// Called with the currency and the signed change that was applied (0 for Set).
using CurrencyChangeDelegate = std::function<void(Currency& currency, int difference)>;

class Currency {
 public:
  enum class Type : int32_t { Coins = 0 };
  /// Number of types; every value below it is a member.
  static constexpr int TypeCount = 1;

  /// The amount kept between starts, stored under "currency:" + the type's number.
  class Save final : public ISaveObject {
   public:
    int amount = 0;
    void Flush() override {}
    nlohmann::ordered_json ToJson() const override { return {{"amount", amount}}; }
    // The same text as ToJson().dump(), written in place.
    void WriteJson(std::string& text) const override {
      char number[16];
      const auto end = fmt::format_to_n(number, sizeof number, "{}", amount).out;
      text.assign(R"({"amount":)").append(number, size_t(end - number)).push_back('}');
    }
    void FromJson(const nlohmann::json& json) override;
  };

  /// Whether the currency flies to its counters as a floating cloud, and with what.
  struct FloatingCloudCase {
    bool addToCloud = false;
    /// Kept for the designers; clouds made from a currency use the cloud's default radius.
    float radius = 200;
    /// The element template; none: an image of the currency's icon.
    engine::Template specialPrefab;
    engine::AudioClipPtr appearAudioClip;
    engine::AudioClipPtr collectAudioClip;
  };

  Type currencyType = Type::Coins;
  engine::Sprite icon;
  engine::Template model;
  bool displayAlways = false;
  FloatingCloudCase floatingCloud;
  std::unique_ptr<Pool> pool;
  engine::UIEvent<Currency&, int> OnCurrencyChanged;
  Save* save = nullptr;

  Currency();
  ~Currency();
  Currency(Currency&&) noexcept;
  Currency& operator=(Currency&&) noexcept;

  /// Makes the pool of the model and, when asked, registers the floating cloud.
  void Initialise();
  void SetSave(Save* value) { save = value; }
  /// Raises the change event with this currency.
  void InvokeChangeEvent(int difference) { OnCurrencyChanged.Invoke(*this, difference); }

  Type CurrencyType() const { return currencyType; }
  const engine::Sprite& Icon() const { return icon; }
  const engine::Template& Model() const { return model; }
  bool DisplayAlways() const { return displayAlways; }
  Pool* GetPool() const { return pool.get(); }
  /// The stored amount; 0 while no save object is attached. The setter writes it as it is:
  /// it marks nothing and raises nothing.
  int Amount() const { return save ? save->amount : 0; }
  void SetAmount(int value) {
    if (save) save->amount = value;
  }
  /// The amount in the short number format.
  std::string AmountFormatted() const;

  /// "Coins" (the type's name).
  static const char* TypeName(Type type);
  /// The type with that name; false when there is none.
  static bool TypeFromName(const std::string& name, Type& out);
  /// "currency:" + the type's decimal value.
  static std::string SaveKey(Type type);
};
