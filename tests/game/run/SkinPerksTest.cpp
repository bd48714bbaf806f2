// The store's skins in play: the whole game booted headless, a skin put on the ball the way
// the store does it (StoreController::SelectProduct, which the run controller answers with
// ApplySkin), with the modifiers the shipped store asset gives each skin, and then what a
// player would see: the ball's size, how long pick-ups last, how fast a slammed bounce
// flies, which combo count fires a perk, what a revive brings and how many deaths a run
// takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/audio/AudioSource.h"
#include "game/framework/AudioController.h"
#include "game/framework/PoolManager.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunStats.h"
#include "game/run/SkinBehaviour.h"
#include "game/store/CurrenciesController.h"
#include "game/store/StoreController.h"
#include "game/store/StoreDatabase.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "tests/support/BootedGame.h"

using namespace engine;
using Condition = ProductData::TriggerConditionType;
using Action = ProductData::TriggerActionType;

namespace {

// The shipped store asset, read through the store's own loader.
class AssetSkins {
 public:
  const ProductData& Get(const std::string& uniqueId) {
    if (!loaded_) {
      loaded_ = std::make_unique<StoreDatabase>();
      // The pictures play no part in a run (and are not this test's subject).
      nlohmann::json asset = Assets::RequireJson("store_database");
      for (nlohmann::json& p : asset.at("products"))
        for (const char* picture : {"openedSprite", "lockedSprite", "preview2DSprite"}) p.erase(picture);
      JsonReader reader = Assets::ReaderFor("store_database");
      EXPECT_TRUE(StoreDatabase::FromJson(asset, *loaded_, reader)) << reader.error();
    }
    for (const ProductData& p : loaded_->products)
      if (p.uniqueId == uniqueId) return p;
    ADD_FAILURE() << uniqueId << " is not in the store asset";
    return loaded_->products.front();
  }

 private:
  std::unique_ptr<StoreDatabase> loaded_;
};

class SkinPerks : public testutil::BootedGame {
 protected:
  SkinPerks() : BootedGame("pogo_skin_perks_", 11, /*quiet=*/true) {}
  void SetUp() override { ToMenu(); }

  /// Runs until the game scene's menu is up and the ball has grown in.
  void ToMenu() {
    for (int i = 0; i < 1200 && !(GameController::instance && UIController::GetPage<UIMainMenu>() &&
                                  UIController::GetPage<UIMainMenu>()->IsPageDisplayed());
         ++i)
      rt->RunFrames(1);
    ASSERT_NE(GameController::instance, nullptr);
    RunSeconds(2);  // the ball's appearing effect
    ball = PlayerController::instance;
    ASSERT_NE(ball, nullptr);
    body = ball->rigidbodyRef;
  }

  /// Puts a skin on the ball as the store does: a copy of the asset's record (changed by
  /// `edit`), in its tab of the live store (the first when the live store has fewer),
  /// selected.
  template <class Edit = void (*)(ProductData&)>
  ProductData& Wear(const std::string& uniqueId, Edit edit = [](ProductData&) {}) {
    ProductData& p = worn_.emplace_back(skins_.Get(uniqueId));
    if (!StoreController::GetTab(p.tabId)) p.tabId = 0;
    p.save = nullptr;
    edit(p);
    StoreController::SelectProduct(&p);
    return p;
  }
  /// The run starts from the menu (its first tap slams the ball down).
  void StartRun() {
    GameController::OnStartGame();
    rt->RunFrames(1);
    ASSERT_TRUE(GameController::IsGameActive());
  }
  /// Holds the ball still high above the level, out of reach of platforms and falls.
  void Hover() {
    body->SetGravityScale(0);
    body->SetVelocity({0, 0});
    body->SetPosition({body->position().x, 12});
    rt->RunFrames(1);
  }
  /// An item from the level's pools, right on the ball, so the physics step reports the
  /// touch.
  GameObject* TouchItem(const std::string& pool) {
    Vector2 at = body->position();
    GameObject* item = PoolManager::GetPoolByName(pool)->GetPooledObject(Vector3{at.x, at.y, 0});
    rt->RunFrames(2);  // frames of 1/60 s: at least one 0.02 s physics step
    return item;
  }
  float Now() const { return float(Time::timeSinceLevelLoad()); }
  /// Seconds until the flag reads false (up to `limit`), stepping frame by frame.
  template <class F> float SecondsWhile(F active, float limit = 8) {
    const float start = Now();
    while (active() && Now() - start < limit) rt->RunFrames(1);
    return Now() - start;
  }
  /// Seconds the perk's power-up (a shield, else a booster flight) lasts, the ball held
  /// high above the level meanwhile.
  float PerkSeconds(bool shield) {
    return SecondsWhile([&] {
      body->SetPosition({body->position().x, 12});
      return shield ? ball->isShieldActive : ball->isBoosterActive;
    });
  }

  /// The ball drops out of the level past the revive distance.
  void FallOut() {
    body->SetGravityScale(1);
    body->SetPosition({std::max(body->position().x, 25.0f), -2.5f});
    body->SetVelocity({0, -5});
    rt->RunFrames(2);
  }
  /// Frames until the run is active again after a revive (false if it never is).
  bool UntilRevived(int maxFrames = 300) {
    for (int i = 0; i < maxFrames && !GameController::IsGameActive(); ++i) rt->RunFrames(1);
    return GameController::IsGameActive();
  }
  /// The game-over page's revive offer, taken and watched to its end on the placeholder
  /// ads network.
  bool WatchReviveVideo() {
    auto* page = UIController::GetPage<UIGameOver>();
    for (int i = 0; i < 300 && !page->reviveAvailable; ++i) rt->RunFrames(1);
    if (!page->reviveAvailable) return false;
    page->reviveButton->Press();
    RunSeconds(7);  // the placeholder video's five seconds, and its close button
    Input::FeedKeyDown(Key::Back);
    return UntilRevived();
  }
  bool GameOverShown() { return UIController::GetPage<UIGameOver>()->IsPageDisplayed(); }

  PlayerController* ball = nullptr;
  Rigidbody2D* body = nullptr;

 private:
  AssetSkins skins_;
  std::deque<ProductData> worn_;
};

// The size modifier scales what is drawn, outline included; the ball still touches the
// level with the same collider, so no skin changes where the ball lands.
TEST_F(SkinPerks, SizeScalesTheGraphicsAndKeepsTheCollider) {
  const float radius = ball->GetComponent<CircleCollider2D>()->radius();
  GameObject* outline = GameObject::Find("BallOutline");
  ASSERT_NE(outline, nullptr);
  Transform* fill = nullptr;
  for (int i = 0; i < outline->transform()->childCount(); ++i)
    if (outline->transform()->GetChild(i)->gameObject()->name == "OutlineFill") fill = outline->transform()->GetChild(i);
  ASSERT_NE(fill, nullptr);
  for (auto [id, scale] : {std::pair{"skin_pebble", 0.8f}, {"skin_titan", 1.3f}, {"skin_default", 1.0f}}) {
    SCOPED_TRACE(id);
    Wear(id);
    rt->RunFrames(2);
    ASSERT_NE(ball->graphicsTransformRef, nullptr);
    const Vector3 s = ball->graphicsTransformRef->localScale();
    EXPECT_FLOAT_EQ(s.x, scale);
    EXPECT_FLOAT_EQ(s.y, scale);
    EXPECT_FLOAT_EQ(s.z, scale);
    EXPECT_FLOAT_EQ(ball->GetComponent<CircleCollider2D>()->radius(), radius);
    // The outline's rim, as the camera sees it, hugs the drawn ball (a 0.5 sphere scaled):
    // a thin ring outside it, neither hidden behind a big ball nor a wide halo round a small one.
    const Vector3 eye = Camera::main()->transform()->position();
    const Vector3 p = ball->graphicsTransformRef->position();
    const float apparent = fill->lossyScale().x * 0.5f * (p - eye).magnitude() / (fill->position() - eye).magnitude();
    const float drawn = 0.5f * ball->graphicsTransformRef->lossyScale().x;
    EXPECT_GT(apparent, drawn + 0.05f * scale);
    EXPECT_LT(apparent, drawn + 0.2f * scale);
  }
  // Still so once a run has started and the ball has bounced a while.
  Wear("skin_titan");
  StartRun();
  RunSeconds(1.5);
  EXPECT_FLOAT_EQ(ball->graphicsTransformRef->localScale().x, 1.3f);
}

// Touching a shield or booster item with each skin: how long the booster flies and the
// shield protects, the perks that answer one power-up with the other, and that an answer
// never starts its cause again. Each item is touched twice, after the first has worn off.
TEST_F(SkinPerks, PickUpsLastAsTheSkinSays) {
  struct Case {
    const char* skin;
    const char* item;
    float flight, shield;  // seconds; 0: none
  };
  const Case cases[] = {
      {"skin_default", "BoosterPowerUp", 2, 0}, {"skin_ember", "BoosterPowerUp", 4, 0},
      {"skin_aurora", "BoosterPowerUp", 3, 0},  {"skin_meadow", "BoosterPowerUp", 2, 3},
      {"skin_default", "ShieldPowerUp", 0, 3},  {"skin_frost", "ShieldPowerUp", 0, 5},
      {"skin_aurora", "ShieldPowerUp", 0, 4},   {"skin_titan", "ShieldPowerUp", 2, 3},
  };
  StartRun();
  for (const Case& c : cases) {
    Wear(c.skin);
    for (int touch = 1; touch <= 2; ++touch) {
      SCOPED_TRACE(std::string(c.skin) + " " + c.item + " touch " + std::to_string(touch));
      Hover();
      GameObject* item = TouchItem(c.item);
      ASSERT_FALSE(item->activeSelf()) << "picked up";
      EXPECT_EQ(ball->isBoosterActive, c.flight > 0);
      EXPECT_EQ(ball->isShieldActive, c.shield > 0);
      // Both are timed from the touch; the longer one is waited for.
      const float start = Now();
      float flightEnd = ball->isBoosterActive ? -1 : 0, shieldEnd = ball->isShieldActive ? -1 : 0;
      while (Now() - start < 7 && (flightEnd < 0 || shieldEnd < 0)) {
        rt->RunFrames(1);
        if (!ball->isBoosterActive && flightEnd < 0) flightEnd = Now() - start;
        if (!ball->isShieldActive && shieldEnd < 0) shieldEnd = Now() - start;
        body->SetPosition({body->position().x, 12});  // the flight drifts; keep it clear of the level
      }
      EXPECT_NEAR(flightEnd, c.flight, 0.05f);
      EXPECT_NEAR(shieldEnd, c.shield, 0.05f);
      EXPECT_TRUE(GameController::IsGameActive());
      RunSeconds(0.6);  // the indicators finish
    }
  }
}

// A slammed bounce (the landing after a tap) with the speed modifier: 10% faster in both x
// and y for Volt, 5% for Aurora. Compared on the run's first slam, onto the wide start
// platform, so each skin meets the same landing.
TEST_F(SkinPerks, SlammedBouncesFlyFasterWithTheSpeedModifier) {
  struct Case {
    const char* skin;
    float factor;
  };
  const Case cases[] = {{"skin_default", 1.0f}, {"skin_volt", 1.1f}, {"skin_aurora", 1.05f}};
  std::vector<Vector2> bounce;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    Wear(c.skin);
    StartRun();
    // The first landing after the run's first tap.
    bool landed = false;
    for (int i = 0; i < 240 && !landed; ++i) {
      rt->RunFrames(1);
      landed = ball->lastPlatfomrHitTime >= 0 && ball->state == PlayerController::State::Normal;
    }
    ASSERT_TRUE(landed);
    bounce.push_back(body->velocity() / ball->SpeedCoef());
    GameController::RestartGame(true);
    rt->RunFrames(2);
    ToMenu();
  }
  ASSERT_EQ(bounce.size(), std::size(cases));
  EXPECT_GT(bounce[0].x, 1) << "the slam sends the ball on to the right";
  EXPECT_GT(bounce[0].y, 1);
  for (size_t i = 1; i < bounce.size(); ++i) {
    SCOPED_TRACE(cases[i].skin);
    EXPECT_NEAR(bounce[i].x / bounce[0].x, cases[i].factor, 0.005f);
    EXPECT_NEAR(bounce[i].y / bounce[0].y, cases[i].factor, 0.005f);
  }
}

// A combo perk fires when the count reaches its number, not before or after, and again
// each time a new combo reaches it.
TEST_F(SkinPerks, ComboPerksFireExactlyAtTheirCount) {
  struct Case {
    const char* skin;
    int count;
    bool shield;  // else a booster
    float seconds;
  };
  const Case cases[] = {{"skin_tide", 5, true, 3}, {"skin_nebula", 8, false, 3}};
  StartRun();
  for (const Case& c : cases) {
    Wear(c.skin);
    auto perk = [&] { return c.shield ? ball->isShieldActive : ball->isBoosterActive; };
    for (int combo = 1; combo <= 2; ++combo) {
      SCOPED_TRACE(std::string(c.skin) + " combo " + std::to_string(combo));
      Hover();
      ball->BreakCombo(false);
      ball->checkForPerfectLanding = false;
      while (ball->combo < c.count - 1) {
        PlayerController::OnComboPlatformHitted();
        ASSERT_FALSE(perk()) << "at " << ball->combo;
      }
      const int fired = RunStats::perks;
      PlayerController::OnComboPlatformHitted();
      ASSERT_EQ(ball->combo, c.count);
      EXPECT_TRUE(perk());
      EXPECT_EQ(RunStats::perks, fired + 1) << "counted for the figures";
      EXPECT_FALSE(c.shield ? ball->isBoosterActive : ball->isShieldActive) << "only the perk's own power-up";
      const float lasted = PerkSeconds(c.shield);
      EXPECT_NEAR(lasted, c.seconds, 0.08f);
      // The landing after it does not fire again (after a booster it is a perfect landing).
      PlayerController::OnComboPlatformHitted();
      EXPECT_GT(ball->combo, c.count);
      EXPECT_FALSE(perk()) << "at " << ball->combo;
      RunSeconds(0.6);
    }
  }
}

// A revive perk answers every revive: the skin's own free one and the game-over page's
// video. Shipped, Wisp and Aurora have no free revive; with one added they show that path.
TEST_F(SkinPerks, RevivePerksArriveWithTheirPowerUp) {
  struct Case {
    const char* skin;
    bool free;
    bool shield;  // else a booster
    float seconds;
  };
  const Case cases[] = {
      {"skin_wisp", true, true, 4},
      {"skin_wisp", false, true, 4},
      {"skin_aurora", true, false, 3},
      {"skin_aurora", false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skin) + (c.free ? " free revive" : " video revive"));
    Wear(c.skin, [&](ProductData& p) { p.reviveCount = c.free ? 1 : 0; });
    StartRun();
    RunSeconds(0.5);
    FallOut();
    if (c.free) {
      EXPECT_FALSE(GameOverShown());
      EXPECT_TRUE(GameController::IsGameActive());
      ASSERT_FALSE(body->simulated()) << "on its way to the revive platform";
      for (int i = 0; i < 120 && !body->simulated(); ++i) rt->RunFrames(1);
      ASSERT_TRUE(body->simulated()) << "arrived";
    } else {
      ASSERT_TRUE(GameOverShown());
      ASSERT_TRUE(WatchReviveVideo());
    }
    // The perk starts on arrival.
    EXPECT_EQ(ball->isShieldActive, c.shield);
    EXPECT_EQ(ball->isBoosterActive, !c.shield);
    Hover();
    const float lasted = PerkSeconds(c.shield);
    EXPECT_NEAR(lasted, c.seconds, 0.08f);
    GameController::RestartGame(true);
    rt->RunFrames(2);
    ToMenu();
  }
}

// Phoenix: one free revive a run. The first death brings the ball back with no game-over
// page; the second ends the run, and the page still offers its own video revive, which the
// free one did not use up. Its recorded trigger (a miss, answered by a revive) never fires.
TEST_F(SkinPerks, PhoenixRevivesOnceForFreeAndItsMissTriggerNeverFires) {
  Wear("skin_phoenix");
  StartRun();
  RunSeconds(0.5);
  Hover();
  for (int i = 0; i < 3; ++i) PlayerController::OnComboPlatformHitted();
  ball->OnNotComboPlatformHitted();  // a miss
  EXPECT_EQ(ball->combo, 1);
  EXPECT_EQ(ball->reviveCount, 1) << "a miss revives nothing and spends nothing";
  EXPECT_FALSE(ball->isShieldActive || ball->isBoosterActive);

  FallOut();
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_FALSE(GameOverShown());
  for (int i = 0; i < 120 && !body->simulated(); ++i) rt->RunFrames(1);
  ASSERT_TRUE(body->simulated()) << "back on a revive platform";
  EXPECT_EQ(ball->reviveCount, 0);
  EXPECT_FALSE(GameController::instance->isReviveUsed);
  RunSeconds(0.5);
  EXPECT_TRUE(GameController::IsGameActive());

  FallOut();
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_TRUE(GameOverShown());
  EXPECT_TRUE(WatchReviveVideo()) << "the page's own revive is still offered";
}

// A death during a booster flight ends the flight: a ball revived for free (Phoenix)
// starts at rest on its revive platform and falls onto it, instead of hanging there while
// the old flight steers it (and its end-of-flight drag pushes it backwards); a ball whose
// run ended falls under gravity again.
TEST_F(SkinPerks, ADeathInMidFlightEndsTheFlight) {
  for (const char* skin : {"skin_phoenix", "skin_default"}) {
    SCOPED_TRACE(skin);
    const bool freeRevive = std::string(skin) == "skin_phoenix";
    Wear(skin);
    StartRun();
    RunSeconds(0.5);
    Hover();
    body->SetGravityScale(1);
    TouchItem("BoosterPowerUp");
    ASSERT_TRUE(ball->isBoosterActive);
    RunSeconds(0.3);
    ball->OnPlayerDead(DeathReason::Spikes);  // as a landing on spikes in mid-flight
    EXPECT_FALSE(ball->isBoosterActive);
    if (freeRevive) {
      for (int i = 0; i < 120 && !body->simulated(); ++i) rt->RunFrames(1);
      ASSERT_TRUE(body->simulated()) << "arrived";
      const float arrivedX = body->position().x;
      RunSeconds(0.4);
      EXPECT_FLOAT_EQ(body->gravityScale(), 1);
      EXPECT_GE(body->position().x, arrivedX - 0.01f) << "no drift backwards";
      EXPECT_FALSE(ball->isBoosterActive);
    } else {
      EXPECT_FALSE(GameController::IsGameActive());
      EXPECT_FLOAT_EQ(body->gravityScale(), 1);
      GameController::RestartGame(true);
      rt->RunFrames(2);
      ToMenu();
    }
  }
}

// A bought skin is worn again after every restart, perks and all: Phoenix's free revive
// comes back with each new run.
TEST_F(SkinPerks, ABoughtSkinKeepsItsPerksFromRunToRun) {
  ProductData* phoenix = nullptr;
  for (ProductData& p : StoreController::instance->database->products)
    if (p.uniqueId == "skin_phoenix") phoenix = &p;
  ASSERT_NE(phoenix, nullptr) << "the game scene's store has the shipped skins";
  CurrenciesController::Set(Currency::Type::Coins, phoenix->Cost());
  ASSERT_TRUE(StoreController::BuyProduct(phoenix, true, false));
  EXPECT_EQ(CurrenciesController::Get(Currency::Type::Coins), 0);
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    GameController::RestartGame(true);
    rt->RunFrames(2);
    ToMenu();
    EXPECT_EQ(RunStats::skin, "skin_phoenix");
    EXPECT_EQ(ball->reviveCount, 1);
    StartRun();
    RunSeconds(0.5);
    FallOut();
    EXPECT_FALSE(GameOverShown()) << "the free revive";
    for (int i = 0; i < 120 && !body->simulated(); ++i) rt->RunFrames(1);
    EXPECT_EQ(ball->reviveCount, 0);
  }
}

// A skin put on in the menu brings its own game-over sound to the run that follows, and a
// skin without one goes back to the general sound.
TEST_F(SkinPerks, TheGameOverSoundIsTheWornSkins) {
  Wear("skin_ember");
  const SkinBehaviour* ember = GameController::instance->CurentCharacter();
  ASSERT_TRUE(ember && ember->GameOverSound()) << "Ember has a game-over sound of its own";
  StartRun();
  RunSeconds(0.5);
  FallOut();
  ASSERT_FALSE(GameController::IsGameActive()) << "the run is over";
  const auto& playing = AudioController::ActiveSounds();
  EXPECT_TRUE(std::any_of(playing.begin(), playing.end(),
                          [&](const AudioSource* s) { return s && s->clip() == ember->GameOverSound(); }))
      << "the run ended with the sound of the skin the ball wore";

  Wear("skin_default");
  EXPECT_EQ(GameController::instance->gameOverSound, AudioController::GetSounds().gameOverSound);
}

}  // namespace
