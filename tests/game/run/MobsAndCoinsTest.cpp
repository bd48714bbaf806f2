// Mob patrols, coins under the magnet, collecting coins and their pick-up effects.
#include <algorithm>
#include <cmath>

#include "game/level/ColumnItem.h"
#include "game/run/CoinBehaviour.h"
#include "game/run/CoinsMagnetBehaviour.h"
#include "game/run/MobBehaviour.h"
#include "game/store/CurrenciesController.h"
#include "tests/game/run/PowerUpFixture.h"
#include "tests/support/CoinStore.h"

using namespace engine;

namespace {

// Drives mobs, coins and the coin magnet through their pools while the ball floats without
// gravity, so contacts happen where a test puts them. SetUp adds the coin store before starting
// the run, and collected coins are read back from it. Tests spawn an item, place the ball or call
// the behaviour directly, step the runtime, then check active flags, positions and the number of
// live pooled effects. An object counts as returned to its pool once it is inactive.
struct MobsAndCoinsTest : PowerUpFixture {
  void SetUp() override {
    gc->currenciesController = testsupport::AddCoinStore(false);
    StartRunFloating();
  }
  static int Coins() { return CurrenciesController::Get(Currency::Type::Coins); }
  /// Active copies of a pool.
  int ActiveIn(const char* pool) {
    int n = 0;
    // The pool holds handles, and one whose object is gone gives null, so the pointer is tested
    // before its active flag.
    for (auto& h : PoolManager::GetPoolByName(pool)->pooledObjects)
      if (GameObject* go = h.Get(); go && go->activeSelf()) ++n;
    return n;
  }
};

TEST_F(MobsAndCoinsTest, AMobOnFourPlatformsPatrolsBetweenTheirEnds) {
  GameObject* go = Spawn("PlatformMob", {20, 1, 0});
  auto* mob = go->GetComponent<MobBehaviour>();
  MobSpawnSettings settings(4);
  mob->Init(&settings, 20);
  // The limits are the centres of the first and last columns: four columns from x = 20 give 20 to
  // 20 + 4 - 1 = 23.
  EXPECT_FLOAT_EQ(mob->minPositionX, 20);
  EXPECT_FLOAT_EQ(mob->maxPositionX, 23);
  EXPECT_GE(go->transform()->position().x, 20);
  EXPECT_LE(go->transform()->position().x, 23);
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, mob->speedSign) << "faces its way";
  // Walk for 15 s: 0.5 units per second, turning at both ends, never beyond them.
  float lastX = go->transform()->position().x, lastSign = mob->speedSign;
  int turns = 0;
  // 900 frames of 1/60 s at 0.5 units per second cover 7.5 units of a 3-unit patrol, enough for
  // two turns from whichever point and direction the mob starts.
  for (int i = 0; i < 900; ++i) {
    rt.Frame();
    const float x = go->transform()->position().x;
    ASSERT_GE(x, 20 - 1e-4f);
    ASSERT_LE(x, 23 + 1e-4f);
    if (mob->speedSign != lastSign) {
      ++turns;
      EXPECT_TRUE(std::fabs(x - 20) < 1e-3f || std::fabs(x - 23) < 1e-3f) << "turns only at an end, x = " << x;
      EXPECT_FLOAT_EQ(go->transform()->localScale().x, mob->speedSign);
    } else if (std::fabs(x - 20) > 1e-3f && std::fabs(x - 23) > 1e-3f) {
      // Frames that finish at an end are left out, since the step is cut short there and would not
      // measure the full speed.
      EXPECT_NEAR((x - lastX) * mob->speedSign, 0.5f / 60, 1e-4f) << "0.5 units per second";
    }
    lastX = x;
    lastSign = mob->speedSign;
  }
  EXPECT_GE(turns, 2);
  go->SetActive(false);
  EXPECT_FALSE(mob->active) << "deactivation clears its patrol";
}

TEST_F(MobsAndCoinsTest, AOneColumnMobStaysAndTurnsEveryFrame) {
  struct Case { const char* what; bool withSettings; };
  for (Case c : {Case{"no platform count", false}, Case{"one platform", true}}) {
    GameObject* go = Spawn("PlatformMob", {30, 1, 0});
    auto* mob = go->GetComponent<MobBehaviour>();
    MobSpawnSettings one(1);
    // Null settings and a count of one both give a patrol of zero length, so the mob is at an end
    // in every frame and flips each time without moving.
    mob->Init(c.withSettings ? &one : nullptr, 30);
    for (int frame = 0; frame < 4; ++frame) {
      float sign = mob->speedSign;
      Steps(1);
      EXPECT_EQ(mob->speedSign, -sign) << c.what << ": it turns in every frame";
      EXPECT_EQ(go->transform()->localScale().x > 0, mob->speedSign > 0) << c.what << ": and faces the new way";
    }
    StepSeconds(1);
    EXPECT_FLOAT_EQ(go->transform()->position().x, 30) << c.what;
    EXPECT_TRUE(mob->active);
    go->SetActive(false);
  }
}

TEST_F(MobsAndCoinsTest, AMobFallingBehindTheRecyclingPointLeaves) {
  GameObject* go = Spawn("PlatformMob", {5, 1, 0});
  auto* mob = go->GetComponent<MobBehaviour>();
  MobSpawnSettings settings(2);
  mob->Init(&settings, 5);
  mob->disablerTransform = GameObject::Create("disabler")->transform();
  mob->disablerTransform->SetPosition({4, 0, 0});
  Steps(2);
  EXPECT_TRUE(go->activeSelf());
  // The disabler moves from x = 4, behind the two-column patrol of 5 to 6, to x = 8, beyond it,
  // and one frame is enough for the mob to go.
  mob->disablerTransform->SetPosition({8, 0, 0});
  Steps(1);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(mob->active);
}

TEST_F(MobsAndCoinsTest, AShieldedBallSmashesAMobAndTheBurstGoesBackToItsPool) {
  GameObject* go = Spawn("PlatformMob", {40, 29.55f, 0});
  MobSpawnSettings settings(1);
  go->GetComponent<MobBehaviour>()->Init(&settings, 40);
  player->isShieldActive = true;
  // The ball starts 0.45 above the mob's position, so the two overlap at once and three frames are
  // enough for the contact.
  Place({40, 30}, {0.5f, 0});
  Steps(3);
  EXPECT_FALSE(go->activeSelf()) << "smashed";
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_EQ(ActiveIn("SpikesBreakParticle"), 1);
  StepSeconds(1.2f);
  EXPECT_EQ(ActiveIn("SpikesBreakParticle"), 0);
  // Unprotected, the mob ends the run.
  GameObject* other = Spawn("PlatformMob", {60, 29.55f, 0});
  other->GetComponent<MobBehaviour>()->Init(&settings, 60);
  player->isShieldActive = false;
  Place({60, 30}, {0.5f, 0});
  Steps(3);
  EXPECT_FALSE(GameController::IsGameActive());
}

TEST_F(MobsAndCoinsTest, ACoinUnderTheMagnetSpeedsUpToEightThenSixteen) {
  GameObject* go = Spawn("Coin", {0, 0, 0});
  auto* coin = go->GetComponent<CoinBehaviour>();
  // A target this far is never reached in the loop, so the speed shows the acceleration alone.
  const Vector3 far{1000, 0, 0};
  float t = 0, reached8 = -1, reached16 = -1;
  for (int i = 0; i < 200 && reached16 < 0; ++i) {
    rt.Frame();
    coin->MoveToPosition(far);
    t += Time::deltaTime();
    if (reached8 < 0 && coin->currentSpeed >= 8) reached8 = t;
    if (coin->currentSpeed >= 16) reached16 = t;
  }
  // Reaching 8 in 0.53 s means about 15 units per second squared; the next 8 take twice as long,
  // so the rate halves to about 7.5.
  EXPECT_NEAR(reached8, 0.53f, 0.02f);
  EXPECT_NEAR(reached16 - reached8, 1.07f, 0.03f);
  const float speed = coin->currentSpeed;
  coin->MoveToPosition(far);
  EXPECT_FLOAT_EQ(coin->currentSpeed, speed) << "stays at its top speed";
  // Close to the target it lands exactly on it.
  const Vector3 near = go->transform()->position() + Vector3{0.05f, 0, 0};
  // At 16 units per second a 1/60 s step is about 0.27 long, far more than the 0.05 left, so an
  // unlimited step would overshoot.
  coin->MoveToPosition(near);
  EXPECT_NEAR(go->transform()->position().x, near.x, 1e-5f);
}

TEST_F(MobsAndCoinsTest, TheBallCollectsACoinAndLeavesTheEffectOfItsHeight) {
  struct Case {
    float y;
    const char* effect;
  };
  for (Case c : {Case{2, "CoinPickUpParticle"}, Case{8, "CoinPickUpRelaxParticle"}}) {
    SCOPED_TRACE(c.y);
    const int before = ActiveIn(c.effect);
    const int coins = Coins();
    GameObject* coin = Spawn("Coin", {40, c.y, 0});
    Place({40, c.y}, {0.5f, 0});
    Steps(3);
    EXPECT_FALSE(coin->activeSelf()) << "collected";
    EXPECT_EQ(Coins(), coins + 1);
    EXPECT_EQ(ActiveIn(c.effect), before + 1);
    // Moves the ball off the spot before the next coin is spawned there.
    Place({0, 30}, {0, 0});
  }
  // A coin the pool sets up (deactivates on creation) leaves no effect.
  EXPECT_EQ(ActiveIn("CoinPickUpParticle") + ActiveIn("CoinPickUpRelaxParticle"), 2);
  StepSeconds(1);
  EXPECT_EQ(ActiveIn("CoinPickUpParticle"), 0) << "the effect goes back to its pool";
}

TEST_F(MobsAndCoinsTest, TheMagnetPullsCoinsItCatchesUntilTheyAreCollected) {
  auto* magnet = CoinsMagnetBehaviour::instance;
  ASSERT_NE(magnet, nullptr);
  GameObject* inReach = Spawn("Coin", {2, 30, 0});
  GameObject* outOfReach = Spawn("Coin", {12, 30, 0});
  Steps(2);
  EXPECT_TRUE(magnet->coinsList.empty()) << "an inactive magnet catches nothing";
  magnet->Activate();
  Steps(3);
  // With the ball at (0, 30), the coin 2 units away is caught and the one 12 units away is not.
  ASSERT_EQ(magnet->coinsList.size(), 1u);
  EXPECT_EQ(magnet->coinsList[0]->gameObject(), inReach);
  StepSeconds(1.5f);
  EXPECT_FALSE(inReach->activeSelf()) << "flew to the ball and was collected";
  EXPECT_TRUE(outOfReach->activeSelf());
  EXPECT_EQ(Coins(), 1);
  EXPECT_TRUE(magnet->coinsList.empty());
  // Activating again restores the full time; the magnet then runs out.
  StepSeconds(1.0f);
  magnet->Activate();
  EXPECT_FLOAT_EQ(magnet->timeLeft, 4);
  // 3.6 s of the restored 4 s leave the magnet on; one more second passes the end, and timeLeft
  // then rests at -1 as its off value.
  StepSeconds(3.6f);
  EXPECT_TRUE(magnet->isActive);
  StepSeconds(1.0f);
  EXPECT_FALSE(magnet->isActive);
  EXPECT_FLOAT_EQ(magnet->timeLeft, -1);
}

TEST_F(MobsAndCoinsTest, TheMagnetPickUpSwitchesTheMagnetAndItsIndicatorOn) {
  GameObject* item = Spawn("CoinsMagnetPowerUp", {50, 50, 0});
  player->OnPowerUpTriggerEntered(item);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_TRUE(CoinsMagnetBehaviour::instance->isActive);
  PowerUpVisualiser* v = player->powerUpVisualiser;
  EXPECT_TRUE(v->coinsMagnetActive);
  // The magnet runs 4 s, so 2.9 s falls just before the indicator's last second begins, and 4.4 s
  // falls after its end.
  StepSeconds(2.9f);
  EXPECT_TRUE(v->coinsMagnetAnimationObject->activeSelf()) << "steady until its last second";
  StepSeconds(1.5f);
  EXPECT_FALSE(v->coinsMagnetActive);
  EXPECT_FALSE(v->coinsMagnetAnimationObject->activeSelf());
}

}  // namespace
