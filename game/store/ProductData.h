// ProductData: one product of the skin store: its price and ownership data and the
// gameplay modifiers the ball takes over when the skin is applied.
#pragma once

#include <string>

#include "engine/core/GameObject.h"

enum class TabType : int { Skin = 0, Gold = 1 };

class ProductData {
 public:
  enum class PurchaseType : int { InGameCurrency = 0, RewardedVideo = 1 };
  enum class TriggerConditionType : int { None = 0, Revive = 2, Combo = 3, Shield = 4, Boost = 5, Miss = 6 };
  enum class TriggerActionType : int { None = 0, Revive = 1, Shield = 2, Boost = 3 };

  std::string uniqueId;
  int id = 0;
  int tabId = 0;
  bool isDummy = false;
  std::string name;
  engine::Template prefab;  // the skin template; its root carries a SkinBehaviour
  PurchaseType purchaseType = PurchaseType::InGameCurrency;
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
  std::string ability01;
  std::string ability02;

  const std::string& UniqueId() const { return uniqueId; }
  const engine::Template& Prefab() const { return prefab; }
  TriggerConditionType GetTriggerConditionType() const { return triggerConditionType; }
  int GetTriggerConditionCount() const { return triggerConditionCount; }
  TriggerActionType GetTriggerActionType() const { return triggerActionType; }
  int GetTriggerActionTime() const { return triggerActionTime; }
  int GetReviveCount() const { return reviveCount; }
  int GetShieldAddTime() const { return shieldAddTime; }
  int GetBoostAddTime() const { return boostAddTime; }
  float GetAddVelocity() const { return addVelocity; }
  float GetSkinScale() const { return skinScale; }
};
