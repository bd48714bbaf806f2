// Combo counting, tiers and their looks, breaks, perfect landings, and the combo trigger
// with real physics.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/AudioController.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "game/level/ParticleSetuper.h"
#include "tests/game/run/PowerUpFixture.h"

using namespace engine;
using Style = FloatingText::TextStyle;

namespace {

struct ComboTest : PowerUpFixture {
  ParticleSetuper* trail = nullptr;
  void SetUp() override {
    StartRunFloating();
    GameController::AddScorePoints(1, 1.15f);  // the run's first scoring call is swallowed
    GameObject* t = GameObject::Create("trail");
    GameObject::Create("trailSparks", t->transform())->AddComponent<ParticleSystem>();
    trail = t->AddComponent<ParticleSetuper>();
    player->trailParticleSetuper = trail;
  }
  /// Combo landings until the count reaches n.
  void HitUntil(int n) {
    while (player->combo < n) PlayerController::OnComboPlatformHitted();
  }
};

TEST_F(ComboTest, CountsTwoToFourScoreTheCountInAlternatingTexts) {
  FloatingText* expectedText[] = {player->comboText2, player->comboText1, player->comboText2};
  for (int count = 2; count <= 4; ++count) {
    const int before = gc->score;
    PlayerController::OnComboPlatformHitted();
    EXPECT_EQ(player->combo, count);
    EXPECT_EQ(gc->score - before, count);
    FloatingText* shown = expectedText[count - 2];
    FloatingText* other = shown == player->comboText1 ? player->comboText2 : player->comboText1;
    EXPECT_EQ(shown->lastText(), "COMBO X" + std::to_string(count));
    EXPECT_EQ(shown->currentStyle, Style::Normal);
    EXPECT_TRUE(other->axcelerateFade) << "the older text hurries away";
  }
  EXPECT_EQ(player->comboState, ComboState::None);
  EXPECT_EQ(player->newComboStateText->shownCount(), 0);
}

// Each tier's entry: text, speed factor, glow, sparks, trail and highlight tint.
TEST_F(ComboTest, TierEntriesFollowTheTierTable) {
  struct Tier {
    int count;
    ComboState state;
    const char* text;
    Style style;
    float speed, trailRate, glowRate, sparksRadius;
    Color glowColor, textColor;
  };
  const Tier tiers[] = {
      {5, ComboState::Basic, "AMAZING!\nX5", Style::BasicState, 1.07f, 10, 30, 0.1f, glow->basicStateColor,
       glow->basicStateTextColor},
      {10, ComboState::Middle, "FEVER!\nX10", Style::MiddleState, 1.2f, 25, 80, 0.16f, glow->middleStateColor,
       glow->middleStateTextColor},
      {15, ComboState::Ultra, "ULTRA FEVER!\nX15", Style::UltraState, 1.5f, 50, 120, 0.25f, glow->ultraStateColor,
       glow->ultraStateTextColor},
  };
  for (const Tier& t : tiers) {
    HitUntil(t.count - 1);
    const int before = gc->score;
    PlayerController::OnComboPlatformHitted();
    EXPECT_EQ(gc->score - before, t.count);
    EXPECT_EQ(player->comboState, t.state);
    EXPECT_EQ(player->newComboStateText->lastText(), t.text);
    EXPECT_EQ(player->newComboStateText->currentStyle, t.style);
    EXPECT_TRUE(player->comboText1->axcelerateFade && player->comboText2->axcelerateFade);
    EXPECT_FLOAT_EQ(player->targetComboSpeedAddition, t.speed);
    EXPECT_FLOAT_EQ(trail->emissionRate, t.trailRate);
    EXPECT_EQ(trail->color, t.glowColor);
    EXPECT_TRUE(glow->isActive);
    EXPECT_TRUE(glow->particleObj->activeSelf());
    EXPECT_FLOAT_EQ(glow->particleSetuper->emissionRate, t.glowRate);
    EXPECT_EQ(glow->particleSetuper->color, t.glowColor);
    EXPECT_FLOAT_EQ(glow->sparksParticle->shape.radius, t.sparksRadius);
    EXPECT_EQ(player->comboPlatformHihlightMaterial->GetColor("_TintColor"), t.textColor.WithAlpha(0.1f));
  }
  // The factor moves at 0.2 per second: 1.07 -> 1.5 takes a little over 2 s.
  StepSeconds(2.0f);
  EXPECT_LT(player->comboSpeedAddition, 1.5f);
  StepSeconds(0.6f);
  EXPECT_NEAR(player->comboSpeedAddition, 1.5f, 0.011f);
  EXPECT_NEAR(player->SpeedCoef(), 1.5f, 0.011f);
}

TEST_F(ComboTest, FifthLandingScoresFiveAndStartsTheSpeedFactorTowardOnePointZeroSeven) {
  HitUntil(5);
  EXPECT_EQ(player->comboState, ComboState::Basic);
  StepSeconds(0.2f);
  EXPECT_NEAR(player->comboSpeedAddition, 1.04f, 0.01f);
  StepSeconds(0.3f);
  EXPECT_NEAR(player->comboSpeedAddition, 1.07f, 0.011f);
}

TEST_F(ComboTest, AMissAtTwelveShowsMissAndScoresOne) {
  HitUntil(12);
  StepSeconds(0.5f);
  const float speedBefore = player->comboSpeedAddition;
  const int before = gc->score;
  player->OnNotComboPlatformHitted();
  EXPECT_EQ(gc->score - before, 1);
  EXPECT_EQ(player->combo, 1);
  EXPECT_EQ(player->comboState, ComboState::None);
  FloatingText* shown = player->floatingTextToggle ? player->comboText2 : player->comboText1;
  EXPECT_EQ(shown->lastText(), "MISS");
  EXPECT_EQ(shown->currentStyle, Style::ComboBreak);
  EXPECT_FLOAT_EQ(player->targetComboSpeedAddition, 1.0f);
  EXPECT_FALSE(glow->isActive);
  EXPECT_FALSE(glow->particleObj->activeSelf());
  EXPECT_FLOAT_EQ(trail->emissionRate, 0);
  EXPECT_EQ(player->comboPlatformHihlightMaterial->GetColor("_TintColor"), glow->normalStateTextColor.WithAlpha(0.1f));
  StepSeconds(0.25f);
  EXPECT_NEAR(player->comboSpeedAddition, speedBefore - 0.05f, 0.01f);  // heading back at 0.2 per second
}

TEST_F(ComboTest, AfterABoosterTheNextComboLandingIsAPerfectLanding) {
  HitUntil(3);
  player->InitializeBooster(2);
  int before = gc->score;
  PlayerController::OnComboPlatformHitted();
  EXPECT_EQ(player->combo, 15);
  EXPECT_GE(gc->score - before, 15);  // plus the booster's speed points, if one fell due
  EXPECT_EQ(player->comboState, ComboState::Ultra);
  EXPECT_EQ(player->newComboStateText->lastText(), "PERFECT LANDING!\nX15");
  before = gc->score;
  PlayerController::OnComboPlatformHitted();
  EXPECT_EQ(player->combo, 16);
  const FloatingText* shown = player->floatingTextToggle ? player->comboText2 : player->comboText1;
  EXPECT_EQ(shown->lastText(), "COMBO X16");
  // A miss ends the perfect-landing chance.
  player->OnNotComboPlatformHitted();
  EXPECT_FALSE(player->checkForPerfectLanding);
  HitUntil(3);
  EXPECT_EQ(player->combo, 3);
}

TEST_F(ComboTest, AComboPerkOnCountOneFiresOnEveryBreak) {
  player->triggerConditionType = ProductData::TriggerConditionType::Combo;
  player->triggerConditionCount = 1;
  player->triggerActionType = ProductData::TriggerActionType::Shield;
  player->triggerActionTime = 3;
  HitUntil(4);
  EXPECT_FALSE(player->isShieldActive);
  player->BreakCombo(true);
  EXPECT_TRUE(player->isShieldActive);
  player->isShieldActive = false;
  player->BreakCombo(false);  // already at 1: the break still runs in full
  EXPECT_TRUE(player->isShieldActive);
}

TEST_F(ComboTest, AMissFromTheUltraTierHandsTheLevelItsColoursBack) {
  ColorsPreset level, ultra;
  auto* colors = GameObject::Create("colors")->AddComponent<ColorsController>();
  colors->levelPreset = &level;
  colors->ultraComboPreset = &ultra;
  HitUntil(14);
  EXPECT_EQ(ColorsController::CurrentPreset(), nullptr) << "below the top tier the colours stay";
  PlayerController::OnComboPlatformHitted();
  EXPECT_EQ(ColorsController::CurrentPreset(), &ultra);
  player->OnNotComboPlatformHitted();
  EXPECT_EQ(ColorsController::CurrentPreset(), &level);
  EXPECT_EQ(player->comboState, ComboState::None);
  // A break below the top tier leaves the colours alone.
  colors->currentPreset = nullptr;
  HitUntil(12);
  player->BreakCombo(true);
  EXPECT_EQ(ColorsController::CurrentPreset(), nullptr);
}

// --- the trigger, with real physics --------------------------------------------------------

struct ComboTriggerTest : ComboTest {
  ComboTrigger* trigger = nullptr;
  void SetUp() override {
    ComboTest::SetUp();
    body->SetGravityScale(1);
    LayRun(9, 0, 3);  // columns 9, 10, 11: box x 8.5..11.5, top at y = 0
    trigger = MakeComboColumn(10, 0);
    Steps(1);
  }
};

// The ball falls onto the run at an offset from the combo column's centre.
TEST_F(ComboTriggerTest, CountsOnlyNearTheColumnsCentre) {
  struct Case {
    float offset;
    bool counts;
  };
  for (Case c : {Case{0.0f, true}, Case{0.6f, true}, Case{-0.55f, true}, Case{0.8f, false}}) {
    SCOPED_TRACE(c.offset);
    ComboTrigger::collisionsCount = 0;
    trigger->Initialize(comboColumn);
    player->combo = 3;
    Place({10 + c.offset, 2.5f}, {0, -6});
    ASSERT_TRUE(StepUntilLanding());
    if (c.counts) {
      EXPECT_EQ(player->combo, 4) << "counted on entering, and the landing is not a miss";
      EXPECT_FALSE(trigger->isActive);
      EXPECT_FALSE(trigger->platformHighlight->activeSelf());
    } else {
      EXPECT_EQ(player->combo, 1) << "not counted: the landing is a miss";
      EXPECT_TRUE(trigger->isActive);
    }
    Steps(40);  // bounce clear of the zone
    EXPECT_EQ(ComboTrigger::collisionsCount, 0);
  }
}

// A ball slammed down at the top tier's speed still counts: the zone is deep enough to be
// entered a full step before the platform is touched.
TEST_F(ComboTriggerTest, AFastSlamStillCounts) {
  for (float speed : {22.0f, 33.0f, 49.5f}) {
    SCOPED_TRACE(speed);
    trigger->Initialize(comboColumn);
    player->combo = 7;
    Place({9.9f, 1.8f}, {5, -speed});  // slammed just above the column, still drifting right
    ASSERT_TRUE(StepUntilLanding());
    EXPECT_EQ(player->combo, 8);
    Steps(40);
  }
}

TEST_F(ComboTriggerTest, TheCountedTriggerGoesBackToItsPoolThreeSecondsLater) {
  Place({10, 2.5f}, {0, -6});
  ASSERT_TRUE(StepUntilLanding());
  EXPECT_EQ(player->combo, 2);
  Steps(2);
  EXPECT_EQ(trigger->transform()->parent(), nullptr) << "detached from the platform";
  StepSeconds(2.8f);
  EXPECT_TRUE(trigger->gameObject()->activeSelf());
  StepSeconds(0.3f);
  EXPECT_FALSE(trigger->gameObject()->activeSelf());
}

TEST_F(ComboTriggerTest, ATriggerRecycledWithTheBallInsideGivesTheCountBack) {
  Place({10, 0.8f}, {0, 0});  // hanging inside the zone, clear of the platform
  body->SetGravityScale(0);
  Steps(2);
  ASSERT_EQ(ComboTrigger::collisionsCount, 1);
  trigger->FastDisable();
  EXPECT_EQ(ComboTrigger::collisionsCount, 0);
  EXPECT_FALSE(trigger->gameObject()->activeSelf());
  EXPECT_FALSE(ComboTrigger::IsHittedComboPlatform());
}

}  // namespace

namespace {

// The combo's sounds: each tier reached plays its clip (the second tier the first's a
// major third up), and a miss from a tier plays the lost sound; a miss below the first
// tier, or a break without the "MISS" text, stays quiet.
TEST_F(ComboTest, TierChangesAndLostCombosAreHeard) {
  auto clip = [](const char* name) { return AudioClip::Create(name, std::vector<int16_t>(8000), 1, 8000); };
  AudioSettings settings;
  settings.sounds.comboTierUpSound = clip("tier");
  settings.sounds.comboUltraSound = clip("ultra");
  settings.sounds.comboLostSound = clip("lost");
  GameObject* holder = GameObject::Create("audio");
  AudioController::Init(&settings, holder);
  // What started since the last look: clip name and pitch of each newly playing sound.
  size_t seen = 0;
  auto played = [&] {
    std::vector<std::pair<std::string, float>> out;
    const auto& active = AudioController::ActiveSounds();
    for (size_t i = seen; i < active.size(); ++i) out.emplace_back(active[i]->clip()->name(), active[i]->pitch);
    seen = active.size();
    return out;
  };
  using Heard = std::vector<std::pair<std::string, float>>;
  HitUntil(4);
  EXPECT_EQ(played(), Heard{});
  player->OnNotComboPlatformHitted();  // a miss below the first tier
  EXPECT_EQ(played(), Heard{});
  HitUntil(5);
  EXPECT_EQ(played(), (Heard{{"tier", 1.0f}}));
  HitUntil(10);
  EXPECT_EQ(played(), (Heard{{"tier", 1.26f}}));
  HitUntil(15);
  EXPECT_EQ(played(), (Heard{{"ultra", 1.0f}}));
  player->OnNotComboPlatformHitted();
  EXPECT_EQ(played(), (Heard{{"lost", 1.0f}}));
  HitUntil(6);
  played();
  player->BreakCombo(false);  // a quiet break (the ball fell): the game-over sound speaks
  EXPECT_EQ(played(), Heard{});
}

}  // namespace
