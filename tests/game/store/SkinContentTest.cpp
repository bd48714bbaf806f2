// The shipped skins as content: every perk a skin carries is described to the player, the
// descriptions and tab names have their texts and fit the store page's label, the twelve skins together use every
// modifier the ball reads, and the coin prices climb through each tab.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/Assets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/GameController.h"
#include "game/store/StoreController.h"
#include "game/store/UIStorePage.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "tests/support/BootedGame.h"

namespace {

const nlohmann::json& Products() { return engine::Assets::RequireJson("store_database").at("products"); }

bool HasPerk(const nlohmann::json& p) {
  return p.value("triggerConditionType", "None") != "None" || p.value("reviveCount", 0) != 0 ||
         p.value("shieldAddTime", 0) != 0 || p.value("boostAddTime", 0) != 0 || p.value("addVelocity", 1.0) != 1.0 ||
         p.value("skinScale", 1.0) != 1.0;
}

TEST(SkinContent, EveryPerkAndTabHasItsText) {
  int described = 0;
  for (const nlohmann::json& p : Products()) {
    const std::string id = p.value("uniqueId", "");
    const std::string key = p.value("ability01", "");
    SCOPED_TRACE(id);
    EXPECT_EQ(!key.empty(), HasPerk(p)) << "a skin with a perk says what it does; one without says nothing";
    if (key.empty()) continue;
    ++described;
    const std::string_view text = TextUtils::LocalizeTextView(key);
    EXPECT_NE(text, key) << "no English text for " << key;
    EXPECT_FALSE(p.value("intent", "").empty()) << "the intent of the perk is written beside it";
  }
  EXPECT_EQ(described, 11);
  for (const nlohmann::json& tab : engine::Assets::RequireJson("store_database").at("tabs")) {
    const std::string key = tab.value("name", "");
    EXPECT_NE(TextUtils::LocalizeTextView(key), key) << "no English text for the tab " << key;
  }
}

TEST(SkinContent, TheSkinsTogetherUseEveryModifier) {
  std::set<std::string> conditions, actions;
  bool revive = false, shield = false, boost = false, velocity = false, smaller = false, bigger = false;
  for (const nlohmann::json& p : Products()) {
    conditions.insert(p.value("triggerConditionType", "None"));
    actions.insert(p.value("triggerActionType", "None"));
    revive |= p.value("reviveCount", 0) > 0;
    shield |= p.value("shieldAddTime", 0) > 0;
    boost |= p.value("boostAddTime", 0) > 0;
    velocity |= p.value("addVelocity", 1.0) > 1.0;
    smaller |= p.value("skinScale", 1.0) < 1.0;
    bigger |= p.value("skinScale", 1.0) > 1.0;
  }
  EXPECT_EQ(conditions, (std::set<std::string>{"None", "Revive", "Combo", "Shield", "Boost", "Miss"}));
  EXPECT_EQ(actions, (std::set<std::string>{"None", "Revive", "Shield", "Boost"}));
  EXPECT_TRUE(revive && shield && boost && velocity && smaller && bigger);
}

// Within a tab the skins bought with coins get dearer along the grid; the first skin is
// the free default. (Video counts follow what each perk is worth, not the grid.)
TEST(SkinContent, CoinPricesClimbThroughEachTab) {
  const nlohmann::json& products = Products();
  ASSERT_FALSE(products.empty());
  EXPECT_EQ(products[0].value("cost", 1), 0);
  std::map<int, int> first, last;  // tab -> its first and last coin price
  for (const nlohmann::json& p : products) {
    if (p.value("purchaseType", "InGameCurrency") != "InGameCurrency") continue;
    SCOPED_TRACE(p.value("uniqueId", ""));
    const int tab = p.value("tabId", 0), cost = p.value("cost", 1);
    if (auto it = last.find(tab); it != last.end()) {
      EXPECT_GT(cost, it->second);
    }
    first.emplace(tab, cost);
    last[tab] = cost;
  }
  EXPECT_GT(first.at(1), last.at(0)) << "the second tab's skins are the dearer ones";
}

class SkinTextsOnThePage : public testutil::BootedGame {
 protected:
  SkinTextsOnThePage() : BootedGame("pogo_skin_texts_", 5, /*quiet=*/true) {}
};

// Each skin's ability, as the store page shows it under the preview: inside its label (at
// most two lines), every glyph drawn; Sunny, with no perk, shows none.
TEST_F(SkinTextsOnThePage, EachAbilityFitsUnderThePreview) {
  for (int i = 0; i < 1200 && !(GameController::instance && StoreController::SelectedTabData &&
                                UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
       ++i)
    rt->RunFrames(1);
  ASSERT_NE(StoreController::SelectedTabData, nullptr);
  StoreController::OpenStore();
  rt->RunFrames(50);
  UIStorePage* page = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(page && page->IsPageDisplayed());
  engine::Text* label = page->abilityText.Get();
  ASSERT_NE(label, nullptr);
  const engine::Vector2 box = static_cast<engine::RectTransform*>(label->transform())->size();
  for (ProductData& p : StoreController::instance->database->products) {
    SCOPED_TRACE(std::string(p.uniqueId));
    StoreController::SelectProduct(&p);
    rt->RunFrames(1);
    if (p.GetAbility01().empty()) {
      EXPECT_FALSE(label->gameObject()->activeInHierarchy());
      continue;
    }
    ASSERT_TRUE(label->gameObject()->activeInHierarchy());
    EXPECT_EQ(std::string(label->text()), TextUtils::GetLocalizeText(p.GetAbility01()));
    const engine::Vector2 size = label->preferredSize();
    EXPECT_LE(size.x, box.x);
    EXPECT_LE(size.y, box.y);
    EXPECT_EQ(label->missingGlyphCount(), 0);
  }
}

}  // namespace
