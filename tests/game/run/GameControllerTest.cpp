// The run controller: energy, scoring, death, revives and the stored bests.
#include "engine/audio/AudioMixer.h"
#include "game/run/ScorePointer.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "tests/game/run/RunFixture.h"

using namespace engine;

namespace {

TEST_F(RunFixture, EnergyChangesStayWithinZeroToFive) {
  rt.Frame();
  GameController::SetEnergyCount(0);
  EXPECT_FALSE(GameController::AddEnergyCount(-1, false));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Can't Add Energy( 0)"));
  EXPECT_EQ(GameController::EnergyCount(), 0);
  GameController::SetEnergyCount(5);
  EXPECT_FALSE(GameController::AddEnergyCount(1, true));
  EXPECT_EQ(GameController::EnergyCount(), 5);
  EXPECT_TRUE(GameController::AddEnergyCount(-2, false));
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("energy_count")->Value(), 3);
  // Starting a run spends one.
  gc->StartGame();
  EXPECT_EQ(GameController::EnergyCount(), 2);
  EXPECT_TRUE(GameController::IsGameActive());
}

TEST_F(RunFixture, TheFirstScoringCallIsSwallowedAndScoringOutsideARunIgnored) {
  rt.Frame();
  GameController::AddScorePoints(5, 1.15f);
  EXPECT_EQ(gc->score, 0);
  gc->StartGame();
  GameController::AddScorePoints(1, 1.15f);  // the landing after the simulated first tap
  EXPECT_EQ(gc->score, 0);
  GameController::AddScorePoints(3, 1.15f);
  EXPECT_EQ(gc->score, 3);
}

TEST_F(RunFixture, FallingWithoutShieldEndsTheRunAndStoresTheBests) {
  StartRun();
  GameController::SetBestDistance(30);
  GameController::SetHighScore(10);
  gc->score = 10;  // equal to the stored best: not a new best
  body->SetPosition({35.5f, -2.5f});
  Steps(1);
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(gc->gameOvers, 1);
  EXPECT_NEAR(GameController::BestDistance(), 35.5f, 0.1f);
  EXPECT_EQ(GameController::HighScore(), 10);
}

TEST_F(RunFixture, TheShieldRescuesAFallingBall) {
  StartRun();
  player->isShieldActive = true;
  player->powerUpVisualiser->SetShieldTimeLeft(0.5f);
  body->SetPosition({12, -2.2f});
  body->SetVelocity({3, -4});
  Steps(1);
  EXPECT_TRUE(GameController::IsGameActive());
  EXPECT_FLOAT_EQ(player->shieldAdditionalDuration, 1.5f);
  EXPECT_FLOAT_EQ(player->powerUpVisualiser->ShieldTimeLeft(), 2.0f);
  EXPECT_NEAR(body->position().x, 13.0f, 0.2f);
  EXPECT_NEAR(body->position().y, 3.0f, 0.2f);
}

TEST_F(RunFixture, AFreeReviveFlysToANewPlatformThenTheNextDeathEndsTheRun) {
  StartRun();
  player->reviveCount = 1;
  level->nextLinePositionX = 60;  // the level is laid up to x = 60
  body->SetPosition({40, -2.5f});
  Steps(1);
  EXPECT_TRUE(GameController::IsGameActive());  // no game over
  EXPECT_FALSE(body->simulated());
  Steps(60);  // the 0.8 s move onto the revive platform
  EXPECT_TRUE(body->simulated());
  EXPECT_EQ(player->reviveCount, 0);
  EXPECT_GT(body->position().x, 40.0f);
  EXPECT_EQ(gc->gameOvers, 0);
  body->SetPosition({body->position().x, -2.5f});
  Steps(1);
  EXPECT_EQ(gc->gameOvers, 1);
  EXPECT_FALSE(GameController::IsGameActive());
}

TEST_F(RunFixture, ReviveIsOfferedFromTwentyUnitsAndOnlyOnce) {
  struct Case { float x; bool offered; };
  rt.Frame();
  for (Case c : {Case{20.0f, true}, Case{19.99f, false}}) {
    gc->isReviveUsed = false;
    body->SetPosition({c.x, 3});
    bool enable = !gc->isReviveUsed && PlayerController::GetPathedDistance() >= float(gc->minDistanceForRevive);
    EXPECT_EQ(enable, c.offered) << c.x;
  }
  // A used offer (the video gave no reward) is not offered again, and no new best shows.
  gc->StartGame();
  gc->score = 4;
  body->SetPosition({30, -2.5f});
  Steps(1);
  EXPECT_EQ(GameController::HighScore(), 4);
  GameController::RevivePlayer();  // the ads stand-in gives no reward
  EXPECT_TRUE(gc->isReviveUsed);
  Steps(2);
  EXPECT_FALSE(GameController::IsGameActive());
}

TEST(BestMarkerTest, PlacedOnlyBeyondTenUnits) {
  for (float best : {10.0f, 10.01f}) {
    LogCapture log;
    Runtime rt;
    SaveController::InitClear();
    SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->SetValue(best);
    Templates::Register("TestScorePointer", [](Transform* parent) {
      GameObject* go = GameObject::Create("ScorePointer", parent);
      go->AddComponent<ScorePointer>();
      return go;
    });
    GameController* gc = nullptr;
    {
      BuildScope scope;  // as a scene builds: the pools are listed before the manager wakes
      auto* pm = GameObject::Create("pools")->AddComponent<PoolManager>();
      PoolSettings s;
      s.name = "ScorePointer";
      s.singlePoolPrefab = Templates::Get("TestScorePointer");
      s.size = 1;
      pm->poolsList.push_back(std::make_unique<Pool>(s));
      gc = GameObject::Create("gc")->AddComponent<GameController>();
    }
    rt.Frame();
    if (best > 10) {
      ASSERT_NE(gc->playerHighscorePointer, nullptr);
      EXPECT_EQ(gc->playerHighscorePointer->text, "BEST");
      EXPECT_NEAR(gc->playerHighscorePointer->transform()->position().x, 10.01f, 1e-4f);
    } else {
      EXPECT_EQ(gc->playerHighscorePointer, nullptr);
    }
    SaveController::Reset();
  }
}

}  // namespace

namespace {
TEST_F(RunFixture, TwoHazardsInOneStepEndTheRunOnceAndNoneEndsAMenu) {
  rt.Frame();
  player->OnPlayerDead(DeathReason::Spikes);  // in the menu: there is no run to end
  EXPECT_EQ(gc->gameOvers, 0);
  gc->StartGame();
  player->OnPlayerDead(DeathReason::Spikes);
  player->OnPlayerDead(DeathReason::Mob);
  EXPECT_EQ(gc->gameOvers, 1);
  EXPECT_EQ(player->deathsCount, 1);
}
// The game-over muffle ramps the music mixer's low-pass over 0.3 s; a ramp keeps writing
// to the mixer it started for even when a new scene's mixer has taken its place.
TEST_F(RunFixture, LowpassRampsWriteOnlyToTheMixerTheyStartedFor) {
  rt.Frame();
  auto makeMixer = [] {
    auto m = std::make_shared<AudioMixer>("MusicMixer");
    m->ExposeParameter("lowpassParam", m->master(), MixerControl::LowpassCutoff);
    m->SetFloat("lowpassParam", 10000);
    return m;
  };
  auto cutoff = [](const std::shared_ptr<AudioMixer>& m) {
    float v = -1;
    EXPECT_TRUE(m->GetFloat("lowpassParam", v));
    return v;
  };
  auto first = makeMixer();
  ReferenceController::instance->musicEffectsMixer = first;
  GameController::EnableLowpassMusicEffect();
  Steps(6);
  EXPECT_LT(cutoff(first), 10000);
  EXPECT_GT(cutoff(first), 450);

  auto second = makeMixer();
  ReferenceController::instance->musicEffectsMixer = second;
  GameController::EnableLowpassMusicEffect();
  Steps(30);
  EXPECT_FLOAT_EQ(cutoff(first), 450);  // the first ramp finished on its own mixer
  EXPECT_FLOAT_EQ(cutoff(second), 450);
  GameController::DisableLowpassMusicEffect();
  Steps(30);
  EXPECT_FLOAT_EQ(cutoff(first), 450);  // untouched by the new mixer's ramp
  EXPECT_FLOAT_EQ(cutoff(second), 10000);
}
}  // namespace
