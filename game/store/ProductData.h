// ProductData: one product of the skin store: its pictures and templates, its price in
// coins or in watched rewarded videos, its ownership (a save object) and the gameplay
// modifiers the ball takes over when the skin is applied.
#pragma once

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectName.h"
#include "engine/ui/Sprite.h"
#include "game/shell/SaveObjects.h"
#include "game/store/Currency.h"
#include "game/store/TabData.h"

class ProductData {
 public:
  enum class PurchaseType : int { InGameCurrency = 0, RewardedVideo = 1 };
  enum class TriggerConditionType : int { None = 0, Revive = 2, Combo = 3, Shield = 4, Boost = 5, Miss = 6 };
  enum class TriggerActionType : int { None = 0, Revive = 1, Shield = 2, Boost = 3 };

  /// Ownership of one product, kept between starts under "Store Product:" + its uniqueId.
  class StoreItemSave final : public ISaveObject {
   public:
    bool isUnlocked = false;
    int rewardedVideoWatchedAmount = 0;
    void Flush() override {}
    nlohmann::ordered_json ToJson() const override {
      return {{"isUnlocked", isUnlocked}, {"rewardedVideoWatchedAmount", rewardedVideoWatchedAmount}};
    }
    // The same text as ToJson().dump(), written in place.
    void WriteJson(std::string& text) const override {
      char number[16];
      const auto end = fmt::format_to_n(number, sizeof number, "{}", rewardedVideoWatchedAmount).out;
      text.assign(isUnlocked ? R"({"isUnlocked":true,"rewardedVideoWatchedAmount":)"
                             : R"({"isUnlocked":false,"rewardedVideoWatchedAmount":)")
          .append(number, size_t(end - number))
          .push_back('}');
    }
    void FromJson(const nlohmann::json& json) override;
  };
  /// Key prefix of the ownership save objects.
  static constexpr const char* kSavePrefix = "Store Product:";

  // Texts in recycled memory: the database is read anew for every game scene.
  engine::ObjectName uniqueId;
  bool isExpanded = false;  // an editing aid of the asset; not read by the game
  int id = 0;
  /// Index of the product's tab in the database's tabs.
  int tabId = 0;
  /// A placeholder cell that can never be bought.
  bool isDummy = false;
  engine::ObjectName name;
  engine::Sprite openedSprite;
  engine::Sprite lockedSprite;
  engine::Sprite preview2DSprite;
  /// The skin template; its root carries a SkinBehaviour.
  engine::Template prefab;
  /// Shown by a 3D preview; the skin template when empty.
  engine::Template previewPrefab;
  PurchaseType purchaseType = PurchaseType::InGameCurrency;
  Currency::Type currency = Currency::Type::Coins;
  /// Coins, or videos to watch for RewardedVideo products.
  int cost = 1;
  TriggerConditionType triggerConditionType = TriggerConditionType::None;
  int triggerConditionCount = 0;
  TriggerActionType triggerActionType = TriggerActionType::None;
  int triggerActionTime = 0;
  int reviveCount = 0;
  int shieldAddTime = 0;
  int boostAddTime = 0;
  float addVelocity = 1;
  float skinScale = 1;
  /// Locale key of the text that describes the skin's ability; empty for none.
  engine::ObjectName ability01;
  engine::ObjectName ability02;
  /// Attached by Init.
  StoreItemSave* save = nullptr;

  /// Attaches the ownership save object (made on first use) and owns the product once its
  /// watched videos reach its cost (so a cost of 0 or less is owned from the start).
  void Init();

  const engine::ObjectName& UniqueId() const { return uniqueId; }
  int Id() const { return id; }
  int TabId() const { return tabId; }
  int Tab() const { return tabId; }
  bool IsDummy() const { return isDummy; }
  const engine::ObjectName& Name() const { return name; }
  const engine::Sprite& OpenedSprite() const { return openedSprite; }
  const engine::Sprite& LockedSprite() const { return lockedSprite; }
  const engine::Sprite& Preview2DSprite() const { return preview2DSprite ? preview2DSprite : openedSprite; }
  const engine::Template& Prefab() const { return prefab; }
  const engine::Template& PreviewPrefab() const { return previewPrefab ? previewPrefab : prefab; }
  PurchaseType PurchType() const { return purchaseType; }
  Currency::Type GetCurrency() const { return currency; }
  int Cost() const { return cost; }
  TriggerConditionType GetTriggerConditionType() const { return triggerConditionType; }
  int GetTriggerConditionCount() const { return triggerConditionCount; }
  TriggerActionType GetTriggerActionType() const { return triggerActionType; }
  int GetTriggerActionTime() const { return triggerActionTime; }
  int GetReviveCount() const { return reviveCount; }
  int GetShieldAddTime() const { return shieldAddTime; }
  int GetBoostAddTime() const { return boostAddTime; }
  float GetAddVelocity() const { return addVelocity; }
  float GetSkinScale() const { return skinScale; }
  const engine::ObjectName& GetAbility01() const { return ability01; }
  const engine::ObjectName& GetAbility02() const { return ability02; }

  /// Ownership and watched videos read and write the save object (false / 0 before Init).
  bool IsUnlocked() const { return save && save->isUnlocked; }
  void SetUnlocked(bool value) {
    if (save) save->isUnlocked = value;
  }
  int RewardedVideoWatchedAmount() const { return save ? save->rewardedVideoWatchedAmount : 0; }
  void SetRewardedVideoWatchedAmount(int value) {
    if (save) save->rewardedVideoWatchedAmount = value;
  }
};
