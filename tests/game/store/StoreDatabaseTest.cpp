// The store asset's loader: what a sound asset gives, the defaults of what it leaves out,
// and every kind of value it refuses (with the place and the reason, the store left as it
// was).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/JsonRead.h"
#include "game/store/StoreDatabase.h"
#include "tests/game/store/StoreFixture.h"

using nlohmann::json;

namespace {

TEST(StoreDatabaseTest, ReadsTheAssetAndGivesAbsentMembersTheRecordDefaults) {
  auto db = storetest::Database();
  // The sizes are fatal checks because the entries are indexed below, up to products[5].
  ASSERT_EQ(db->tabs.size(), 2u);
  ASSERT_EQ(db->products.size(), 6u);
  const TabData& a = db->tabs[0];
  EXPECT_EQ(a.uniqueId, "tab_a");
  EXPECT_EQ(a.name, "Tab_A");
  EXPECT_EQ(a.previewType, PreviewType::Preview_3D);
  EXPECT_TRUE(a.previewPrefab);
  EXPECT_FLOAT_EQ(a.backgroundColor.b, 0.3f);
  EXPECT_FLOAT_EQ(a.productBackgroundColor.r, 0.4f);
  const TabData& b = db->tabs[1];
  EXPECT_EQ(b.previewType, PreviewType::Preview_2D);
  EXPECT_FLOAT_EQ(b.backgroundColor.g, 1.0f) << "an absent colour stays white";

  const ProductData& coins = db->products[1];
  EXPECT_EQ(coins.cost, 100);
  EXPECT_FLOAT_EQ(coins.skinScale, 0.8f);
  EXPECT_FLOAT_EQ(coins.addVelocity, 1.0f);
  EXPECT_EQ(coins.ability01, "Ability_SmallBall");
  EXPECT_TRUE(coins.Prefab());
  const ProductData& videos = db->products[2];
  EXPECT_EQ(videos.purchaseType, ProductData::PurchaseType::RewardedVideo);
  EXPECT_EQ(videos.triggerConditionType, ProductData::TriggerConditionType::Combo);
  EXPECT_EQ(videos.triggerConditionCount, 5);
  EXPECT_EQ(videos.triggerActionType, ProductData::TriggerActionType::Shield);
  EXPECT_EQ(videos.triggerActionTime, 3);
  EXPECT_EQ(videos.Name(), "") << "no name given";
  EXPECT_TRUE(db->products[0].OpenedSprite());
  EXPECT_TRUE(db->products[0].Preview2DSprite()) << "the large preview falls back to the cell picture";
  EXPECT_TRUE(db->products[5].isDummy);
  EXPECT_FALSE(db->products[5].Prefab()) << "a placeholder needs no skin";
  EXPECT_EQ(db->coinsForAdsAmount, 100);

  // Edits a copy of the asset. A price left out becomes 1 and not 0, so a skin is free only when
  // its cost of 0 is written down.
  json noCost = storetest::Asset();
  noCost["products"][3].erase("cost");
  EXPECT_EQ(storetest::Database(noCost)->products[3].cost, 1) << "the record's default price";
}

// One way to spoil the asset and the message it must cause. The place has to open the message, the
// reason may stand anywhere in it, and what only labels the case when a check fails.
struct Refusal {
  const char* what;
  std::function<void(json&)> edit;
  const char* place;   // where the message points
  const char* reason;  // a part of the reason it gives
};

TEST(StoreDatabaseTest, RefusesEveryMalformedValueWithItsPlaceAndLeavesTheStoreAsItWas) {
  // The loader looks up template names, so without these the sound parts of the asset would be
  // refused too and the cases would fail for the wrong reason.
  storetest::RegisterTemplates();
  // Builds an edit that sets one member, adding it if the product lacks it. The lambda copies its
  // captures because it runs long after this call has returned; key is only a pointer, so pass a
  // literal.
  auto product = [](int i, const char* key, json value) {
    return [=](json& a) { a["products"][i][key] = value; };
  };
  auto tab = [](int i, const char* key, json value) { return [=](json& a) { a["tabs"][i][key] = value; }; };
  const Refusal cases[] = {
      {"not an object", [](json& a) { a = json::array(); }, "(top level)", "must be an object"},
      {"unknown top member", [](json& a) { a["coinsForAd"] = 5; }, "coinsForAd", "is not a member of the store database"},
      {"unknown tab member", tab(0, "colour", 1), "tabs[0].colour", "is not a member of a tab"},
      {"misspelt product member", product(1, "skinscale", 0.8), "products[1].skinscale", "known: uniqueId"},
      {"no tabs", [](json& a) { a.erase("tabs"); }, "(top level)", "\"tabs\" (the list of tabs) is missing"},
      {"empty tab list", [](json& a) { a["tabs"] = json::array(); }, "tabs", "is empty"},
      {"products not a list", [](json& a) { a["products"] = json::object(); }, "products", "must be a list"},
      {"too many products",
       [](json& a) {
         // The asset has 6 products, so 251 more make 257, one over the limit. The copies also
         // share an id, yet the message must be about the count, so the count has to be checked
         // before the ids.
         for (int i = 0; i < 251; ++i) a["products"].push_back(a["products"][1]);
       },
       "products", "at most 256"},
      {"unknown tab type", tab(0, "type", "Skins"), "tabs[0].type", "no tab type is named \"Skins\" (known: Skin, Gold)"},
      {"enum as a number", product(2, "triggerActionType", 2), "products[2].triggerActionType", "must be a text"},
      {"unknown condition", product(2, "triggerConditionType", "Combos"), "products[2].triggerConditionType",
       "known: None, Revive, Combo, Shield, Boost, Miss"},
      {"unknown purchase type", product(1, "purchaseType", "Video"), "products[1].purchaseType", "purchase type"},
      {"unknown currency", product(1, "currency", "Gems"), "products[1].currency", "no currency is named \"Gems\""},
      {"colour of three", tab(0, "backgroundColor", json::array({1, 1, 1})), "tabs[0].backgroundColor", "list of 4"},
      {"colour above 1", tab(1, "productBackgroundColor", json::array({1, 1.5, 1, 1})),
       "tabs[1].productBackgroundColor[1]", "from 0 to 1"},
      {"negative cost", product(1, "cost", -1), "products[1].cost", "from 0 to 1000000"},
      {"coin cost too high", product(1, "cost", 1000001), "products[1].cost", "from 0 to 1000000"},
      {"video cost too high", product(2, "cost", 601), "products[2].cost", "from 0 to 600"},
      {"fractional cost", product(1, "cost", 99.5), "products[1].cost", "whole number"},
      {"trigger time too long", product(2, "triggerActionTime", 601), "products[2].triggerActionTime", "0 to 600"},
      {"negative revives", product(1, "reviveCount", -1), "products[1].reviveCount", "0 to 600"},
      {"speed too low", product(1, "addVelocity", 0.4), "products[1].addVelocity", "from 0.5 to 2"},
      {"scale too big", product(1, "skinScale", 3.5), "products[1].skinScale", "from 0.3 to 3"},
      {"scale as text", product(1, "skinScale", "big"), "products[1].skinScale", "must be a number"},
      {"tab index past the tabs", product(3, "tabId", 2), "products[3].tabId", "\"tabs\" has 2 entries"},
      {"negative tab index", product(3, "tabId", -1), "products[3].tabId", "whole number"},
      {"product id twice", product(4, "uniqueId", "a_coins"), "products[4].uniqueId", "products[1] already has the id"},
      {"tab id twice", tab(1, "uniqueId", "tab_a"), "tabs[1].uniqueId", "tabs[0] already has the id"},
      {"missing product id", [](json& a) { a["products"][1].erase("uniqueId"); }, "products[1]", "\"uniqueId\""},
      {"empty product id", product(1, "uniqueId", ""), "products[1].uniqueId", "1 to 64 letters"},
      {"id with a path in it", product(1, "uniqueId", "../save"), "products[1].uniqueId", "1 to 64 letters"},
      {"name with a control character", product(1, "name", "Sun\nny"), "products[1].name", "control characters"},
      {"name too long", product(1, "name", std::string(97, 'n')), "products[1].name", "at most 96"},
      {"intent not a text", product(1, "intent", 3), "products[1].intent", "must be a text"},
      {"unknown skin template", product(1, "prefab", "Skin.Nope"), "products[1].prefab", "no template is named \"Skin.Nope\""},
      {"unknown preview template", tab(0, "previewPrefab", "Preview.Nope"), "tabs[0].previewPrefab", "no template"},
      {"3D preview without a template", [](json& a) { a["tabs"][0].erase("previewPrefab"); }, "tabs[0]",
       "needs \"previewPrefab\""},
      {"a skin without a template", [](json& a) { a["products"][1].erase("prefab"); }, "products[1]",
       "\"prefab\" (the skin the ball wears) is missing"},
      {"unknown picture", product(1, "lockedSprite", "icon:nope"), "products[1].lockedSprite",
       "product a_coins: no picture is named \"icon:nope\""},
      {"picture of no known form", product(0, "openedSprite", "coin.png"), "products[0].openedSprite",
       "product a_free: no picture"},
      {"a tab without products", [](json& a) { a["tabs"].push_back({{"uniqueId", "tab_c"}}); }, "tabs[2]",
       "tab \"tab_c\" has no product"},
      {"a placeholder as a tab's default",
       [](json& a) {
         // This product is its tab's default. The prefab goes as well, which a placeholder is
         // allowed, leaving the default as the one thing to refuse.
         a["products"][3]["isDummy"] = true;
         a["products"][3].erase("prefab");
       },
       "products[3].isDummy", "can't be a placeholder"},
      {"no skin tab",
       [](json& a) {
         // Gold is a valid type on its own, so neither tab is wrong by itself; the refusal is
         // about the list as a whole.
         a["tabs"][0]["type"] = "Gold";
         a["tabs"][1]["type"] = "Gold";
       },
       "tabs", "no tab has the type Skin"},
      {"negative video reward", [](json& a) { a["coinsForAdsAmount"] = -5; }, "coinsForAdsAmount", "0 to 1000000"},
      {"unknown reward currency", [](json& a) { a["currencyForAds"] = "Gold"; }, "currencyForAds", "no currency"},
  };
  for (const Refusal& c : cases) {
    // A fresh asset for each case keeps one edit from reaching the next.
    json asset = storetest::Asset();
    c.edit(asset);
    // The text is written out after the edit, so the reader searches the same content the loader
    // gets. It is declared before the reader, which is given its address, and so outlives it.
    const std::string text = asset.dump(2);
    engine::JsonReader reader("store.json", &text);
    StoreDatabase out;
    // A marker that differs from the 100 in the asset, to show a store that was partly filled
    // before the refusal.
    out.coinsForAdsAmount = 7;
    EXPECT_FALSE(StoreDatabase::FromJson(asset, out, reader)) << c.what;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // "begins with". The colon after the place keeps "tabs" from passing for "tabs[0]".
    EXPECT_EQ(reader.reason().rfind(std::string(c.place) + ": ", 0), 0u) << c.what << ": " << reader.reason();
    EXPECT_NE(reader.reason().find(c.reason), std::string::npos) << c.what << ": " << reader.reason();
    // The full error puts the file name in front, while the reason begins with the place.
    EXPECT_EQ(reader.error().rfind("store.json:", 0), 0u) << c.what;
    // Nothing may be written until the whole asset has been accepted: both lists must still be
    // empty and the marker unchanged.
    EXPECT_TRUE(out.tabs.empty() && out.products.empty() && out.coinsForAdsAmount == 7) << c.what << " changed the store";
  }
}

TEST(StoreDatabaseTest, TheMessageGivesTheLineOfTheRefusedValue) {
  storetest::RegisterTemplates();
  json asset = storetest::Asset();
  // One above the highest count of videos, 600, and a number that is easy to find in the text.
  asset["products"][2]["cost"] = 601;
  const std::string text = asset.dump(2);
  // Takes the first "601" in the text, so the fixture asset must not contain those digits anywhere
  // before this cost.
  const size_t at = text.find("601");
  const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
  engine::JsonReader reader("store.json", &text);
  StoreDatabase out;
  ASSERT_FALSE(StoreDatabase::FromJson(asset, out, reader));
  EXPECT_EQ(reader.error().rfind("store.json:" + std::to_string(line) + ": products[2].cost", 0), 0u) << reader.error();
}

}  // namespace
