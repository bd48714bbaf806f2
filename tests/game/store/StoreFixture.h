// A small store asset for tests: two skin tabs ("tab_a" with a free first skin, a 100-coin
// skin and a 3-video skin; "tab_b" with a 500-coin skin, a free skin and a placeholder),
// read through the real loader, with templates of its own so it needs none of the game's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "game/store/StoreDatabase.h"

namespace storetest {

/// Registers "StoreTest.Skin" and "StoreTest.Preview" (once per process).
inline void RegisterTemplates() {
  static const bool done = [] {
    for (const char* name : {"StoreTest.Skin", "StoreTest.Preview"})
      engine::Templates::Register(name, [name](engine::Transform* parent) {
        return engine::GameObject::Create(name, parent);
      });
    return true;
  }();
  (void)done;
}

inline const char* kAssetText = R"({
  "tabs": [
    {"uniqueId": "tab_a", "name": "Tab_A", "type": "Skin", "previewType": "Preview_3D",
     "previewPrefab": "StoreTest.Preview", "backgroundColor": [0.1, 0.2, 0.3, 1],
     "productBackgroundColor": [0.4, 0.5, 0.6, 1]},
    {"uniqueId": "tab_b", "name": "Tab_B", "type": "Skin"}
  ],
  "products": [
    {"uniqueId": "a_free", "tabId": 0, "name": "First", "prefab": "StoreTest.Skin", "cost": 0,
     "openedSprite": "icon:coin", "intent": "the free default"},
    {"uniqueId": "a_coins", "tabId": 0, "name": "Coins", "prefab": "StoreTest.Skin", "cost": 100,
     "skinScale": 0.8, "ability01": "Ability_SmallBall"},
    {"uniqueId": "a_videos", "tabId": 0, "prefab": "StoreTest.Skin", "purchaseType": "RewardedVideo", "cost": 3,
     "triggerConditionType": "Combo", "triggerConditionCount": 5, "triggerActionType": "Shield",
     "triggerActionTime": 3},
    {"uniqueId": "b_coins", "tabId": 1, "prefab": "StoreTest.Skin", "cost": 500},
    {"uniqueId": "b_free", "tabId": 1, "prefab": "StoreTest.Skin", "cost": 0},
    {"uniqueId": "b_dummy", "tabId": 1, "isDummy": true, "cost": 10}
  ],
  "coinsForAdsAmount": 100,
  "currencyForAds": "Coins"
})";

inline nlohmann::json Asset() { return nlohmann::json::parse(kAssetText); }

/// The fixture asset read through the loader; fails the test when it is refused.
inline std::shared_ptr<StoreDatabase> Database(const nlohmann::json& asset = Asset()) {
  RegisterTemplates();
  auto db = std::make_shared<StoreDatabase>();
  engine::JsonReader reader("store_test.json");
  EXPECT_TRUE(StoreDatabase::FromJson(asset, *db, reader)) << reader.error();
  return db;
}

}  // namespace storetest
