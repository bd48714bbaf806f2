// The pick-ups, the shield with its indicator and rescue extension, the booster flight,
// taking power-ups away, portals and the skin perks.
#include <cmath>
#include <functional>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/RenderLayers.h"
#include "game/run/BoosterFloatLightBehaviour.h"
#include "game/run/EnergyFieldBehaviour.h"
#include "game/run/Portal.h"
#include "game/run/PowerUp.h"
#include "tests/game/run/PowerUpFixture.h"

using namespace engine;
using State = PlayerController::State;
using Condition = ProductData::TriggerConditionType;
using Action = ProductData::TriggerActionType;

namespace {

// Records the ball's velocity at the start of every physics step.
struct VelocityProbe : Component {
  // Must be set right after the component is added and before the next physics step, because
  // FixedUpdate uses it without a null check.
  Rigidbody2D* body = nullptr;
  // Differences between neighbouring entries give the change of velocity per physics step; tests
  // clear the list to start measuring at a chosen moment.
  std::vector<Vector2> steps;
  void FixedUpdate() override { steps.push_back(body->velocity()); }
};

// Keeps the ball floating near (0, 30) while most items are spawned around (50, 50), out of its
// reach. A pick-up therefore happens when a test calls Touch, at a known moment, and not through a
// stray physics contact.
struct PowerUpsTest : PowerUpFixture {
  PowerUpVisualiser* indicators = nullptr;
  void SetUp() override {
    StartRunFloating();
    indicators = player->powerUpVisualiser;
  }
  /// The ball's trigger touches an item (the dispatch of the ball's trigger contacts).
  void Touch(GameObject* item) { player->OnTriggerEnter2D(item->GetComponent<Collider2D>()); }
  bool ShieldShown() const { return indicators->shieldAnimationObject->activeInHierarchy(); }
};

TEST_F(PowerUpsTest, AShieldWithTwoExtraSecondsProtectsForFive) {
  // Added to the standard 3 s of the pick-up, which gives the 5 s measured below.
  player->shieldAddTime = 2;
  GameObject* item = Spawn("ShieldPowerUp", {50, 50, 0});
  Touch(item);
  EXPECT_FALSE(item->activeSelf()) << "picked up";
  EXPECT_TRUE(player->isShieldActive);
  // Sample the indicator frame by frame: steady, then six blinks, then hidden.
  std::vector<float> changes;
  // The starting value matters: changes are recorded against it, so it is read after the pick-up
  // has shown the bubble.
  bool lastShown = ShieldShown();
  const float start = Now();
  while (Now() - start < 5.3f) {
    rt.Frame();
    const float t = Now() - start;
    if (ShieldShown() != lastShown) changes.push_back(t);
    lastShown = ShieldShown();
    // The gap from 4.98 to 5.02 s is left unchecked, as the frame in which the shield ends may
    // fall on either side of 5 s.
    if (t < 4.98f) {
      EXPECT_TRUE(player->isShieldActive) << t;
    } else if (t > 5.02f) {
      EXPECT_FALSE(player->isShieldActive) << t;
    }
  }
  // The bubble starts shown, so an odd number of changes ends with it hidden. Seven changes
  // between 4.2 and 4.8 s are spaced about 0.1 s apart.
  ASSERT_EQ(changes.size(), 7u) << "six blink toggles, then hidden";
  EXPECT_NEAR(changes.front(), 4.2f, 0.05f) << "steady for 4.2 s";
  EXPECT_NEAR(changes.back(), 4.8f, 0.12f) << "blinking for 0.6 s, hidden for the rest";
  EXPECT_FALSE(lastShown);
  EXPECT_FALSE(indicators->shieldActive);
  EXPECT_FALSE(indicators->active);
  EXPECT_FALSE(indicators->gameObject()->activeSelf()) << "the visualiser hides when nothing runs";
}

TEST_F(PowerUpsTest, ASecondShieldPickUpRestartsTheThreeSeconds) {
  Touch(Spawn("ShieldPowerUp", {50, 50, 0}));
  StepSeconds(1);
  Touch(Spawn("ShieldPowerUp", {50, 50, 0}));
  // 1 + 2.9 = 3.9 s is past the end of the first shield, so it can still be on only if the second
  // pick-up restarted the time; 0.2 s later the second one is over 3 s old.
  StepSeconds(2.9f);
  EXPECT_TRUE(player->isShieldActive) << "3.9 s after the first";
  StepSeconds(0.2f);
  EXPECT_FALSE(player->isShieldActive);
}

TEST_F(PowerUpsTest, AFallRescueLengthensTheShieldWithItsIndicator) {
  player->InitializeShield(-1);  // -1: the standard 3 s
  StepSeconds(2.5f);
  Place({20, -2.2f}, {3, -4});  // below the level with 0.5 s of shield left
  Steps(1);
  EXPECT_NEAR(body->position().y, 3.0f, 0.2f) << "rescued";
  // The rescue brings the time left up to 2 s: 0.5 s remained, so 1.5 s are added, and the
  // indicator is set to the same 2 s.
  EXPECT_NEAR(player->shieldAdditionalDuration, 1.5f, 0.05f);
  EXPECT_NEAR(indicators->ShieldTimeLeft(), 2.0f, 0.05f);
  // Stops the ball where the rescue put it, so it doesn't drift off during the seconds that
  // follow.
  body->SetVelocity({0, 0});
  StepSeconds(1.9f);  // 4.4 s in
  // The lengthened shield ends at 3 + 1.5 = 4.5 s, which the checks at 4.4 and 4.55 s enclose.
  EXPECT_TRUE(player->isShieldActive);
  EXPECT_TRUE(indicators->shieldActive);
  StepSeconds(0.15f);  // 4.55 s in
  EXPECT_FALSE(player->isShieldActive);
  EXPECT_TRUE(indicators->shieldActive) << "still blinking: the raised time is counted down in blinks";
  StepSeconds(0.45f);
  EXPECT_FALSE(indicators->shieldActive);
  // The extension stays for the scene: a later shield outlasts its indicator by it.
  player->InitializeShield(3);
  // This shield lasts 3 + 1.5 = 4.5 s but its indicator 3 s. At 3.15 s the bubble is gone while
  // the protection holds, and at 4.6 s both are over.
  StepSeconds(3.15f);
  EXPECT_FALSE(indicators->shieldActive);
  EXPECT_TRUE(player->isShieldActive);
  StepSeconds(1.45f);
  EXPECT_FALSE(player->isShieldActive);
}

TEST_F(PowerUpsTest, TheBoosterFlightFollowsItsScript) {
  auto* probe = player->gameObject()->AddComponent<VelocityProbe>();
  probe->body = body;
  GameObject* item = Spawn("BoosterPowerUp", {50, 50, 0});
  Touch(item);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_TRUE(player->isBoosterActive);
  // The booster leaves the ball in the same state as a jump platform does, which matters for a tap
  // made during the flight.
  EXPECT_EQ(player->state, State::HittedJumpPlatform);
  EXPECT_FLOAT_EQ(player->inertiaCoef, 1.5f);
  EXPECT_TRUE(player->checkForPerfectLanding);
  // The graphics and their child move to another layer for the flight, so both have to be put back
  // when it ends.
  EXPECT_EQ(graphics->layer, RenderLayers::kUI);
  EXPECT_EQ(graphics->transform()->GetChild(0)->gameObject()->layer, RenderLayers::kUI);
  EXPECT_FLOAT_EQ(body->gravityScale(), 0);
  // Drops what was recorded before the flight; the launch itself is then searched for, since the
  // first entries may still hold the old velocity.
  probe->steps.clear();
  StepSeconds(2.2f);
  // From the launch (20, 2): g = 3 x 0.02 / 2 = 0.03 off the vertical speed every step,
  // and a = -1.1 x 20 x 0.02 / 2 = -0.22 off the horizontal speed in the last tenth.
  size_t launch = 0;
  while (launch < probe->steps.size() && probe->steps[launch].x < 19.9f) ++launch;
  // A 2 s flight is 100 steps of 0.02 s, and the loop below reads up to launch + 100.
  ASSERT_LT(launch + 101, probe->steps.size());
  EXPECT_NEAR(probe->steps[launch].x, 20.0f, 1e-4f);
  EXPECT_NEAR(probe->steps[launch].y, 2.0f, 1e-4f);
  int dragSteps = 0;
  // 100 steps at -0.03 take the vertical speed from 2 to 2 - 3 = -1, which is checked again after
  // the loop.
  for (size_t i = launch + 1; i <= launch + 100; ++i) {
    const Vector2 d = probe->steps[i] - probe->steps[i - 1];
    EXPECT_NEAR(d.y, -0.03f, 1e-4f) << i - launch;
    if (d.x < -1e-4f) {
      EXPECT_NEAR(d.x, -0.22f, 1e-4f);
      EXPECT_GT(i - launch, 89u) << "drag only in the last tenth";
      ++dragSteps;
    }
  }
  // Whether the step on the border of the last tenth has drag is left open. The final speed is
  // worked out from the counted steps: ten of them give 20 - 2.2 = 17.8.
  EXPECT_GE(dragSteps, 9);
  EXPECT_LE(dragSteps, 10);
  EXPECT_NEAR(probe->steps[launch + 100].y, -1.0f, 1e-3f);
  EXPECT_NEAR(probe->steps[launch + 100].x, 20.0f - 0.22f * float(dragSteps), 1e-3f);
  // After the flight.
  EXPECT_FALSE(player->isBoosterActive);
  EXPECT_FLOAT_EQ(body->gravityScale(), 1);
  EXPECT_EQ(graphics->layer, PhysicsHelper::LayerPlayer());
  EXPECT_EQ(graphics->transform()->GetChild(0)->gameObject()->layer, PhysicsHelper::LayerPlayer());
}

TEST_F(PowerUpsTest, ATapDuringTheBoosterBreaksItAndSlamsAtOneAndAHalfTimes) {
  player->InitializeBooster(2);
  StepSeconds(0.5f);
  ASSERT_TRUE(player->isBoosterActive);
  // Sets the flag directly instead of feeding the input, so the next physics step finds the tap
  // without waiting for an Update to read it.
  player->taped = true;
  Steps(2);  // at least one physics step
  EXPECT_FALSE(player->isBoosterActive);
  EXPECT_FLOAT_EQ(body->gravityScale(), 1);
  EXPECT_EQ(graphics->layer, PhysicsHelper::LayerPlayer());
  EXPECT_FALSE(indicators->boosterActive);
  EXPECT_EQ(player->state, State::Accelerating);
  // Same factor of 1.5 as a tap after a jump platform, whose state the booster shares. The
  // tolerance leaves room for the gravity that returns in the same steps.
  EXPECT_NEAR(body->velocity().y, -1.5f * player->tapForceY * player->SpeedCoef(), 1.25f);
  const float slam = body->velocity().y;
  Steps(5);
  EXPECT_LT(body->velocity().y, slam) << "gravity is back, the flight no longer steers";
}

TEST_F(PowerUpsTest, PowerUpsAreLeftAloneDuringTheBooster) {
  player->InitializeBooster(2);
  GameObject* shield = Spawn("ShieldPowerUp", {50, 50, 0});
  Touch(shield);
  // The refused item stays active, so it isn't used up by the touch.
  EXPECT_TRUE(shield->activeSelf());
  EXPECT_FALSE(player->isShieldActive);
  // The disabler still acts.
  Touch(Spawn("PowerUpDisabler", {50, 50, 0}));
  EXPECT_FALSE(player->isBoosterActive);
}

TEST_F(PowerUpsTest, TakingPowerUpsAwayJustAfterALandingAllowsOneShieldPlatformPass) {
  struct Case {
    float sinceLanding;
    bool pass;
  };
  // Moves the clock on so that the landing times set below, up to 0.3 s in the past, are still
  // later than the level's start.
  StepSeconds(1);
  for (Case c : {Case{0.1f, true}, Case{0.3f, false}}) {
    SCOPED_TRACE(c.sinceLanding);
    player->InitializeShield(3);
    // Cleared in each round, because the first case sets it and would make the second one fail.
    player->isExtraShieldAllowed = false;
    player->lastPlatfomrHitTime = Now() - c.sinceLanding;
    player->BreakAllPowerUps();
    EXPECT_FALSE(player->isShieldActive);
    EXPECT_TRUE(indicators->shieldActive) << "the indicator keeps running";
    // A landing 0.1 s ago grants the pass and one 0.3 s ago doesn't, so the limit lies between the
    // two.
    EXPECT_EQ(player->isExtraShieldAllowed, c.pass);
  }
}

TEST_F(PowerUpsTest, TheEnergyFieldLaunchesTheBallAndStays) {
  // Values other than the defaults show what the launch does with them: the inertia stays and
  // scales the push, while the state goes back to Normal.
  player->inertiaCoef = 1.2f;
  player->state = State::Accelerating;
  GameObject* field = Spawn("EnergyFieldPowerUp", {50, 50, 0});
  Touch(field);
  EXPECT_TRUE(field->activeSelf());
  EXPECT_TRUE(field->GetComponent<EnergyFieldBehaviour>()->onBecameActiveParticle->activeSelf());
  EXPECT_EQ(player->state, State::Normal);
  // Horizontally 9 x 1.2 = 10.8 before the speed coefficient; the vertical 8 is scaled by neither
  // factor.
  EXPECT_NEAR(body->velocity().x, 9 * 1.2f * player->SpeedCoef(), 1e-4f);
  EXPECT_NEAR(body->velocity().y, 8.0f, 1e-4f);
  const int before = gc->score;
  StepSeconds(1.1f);
  EXPECT_NEAR(gc->score - before, 10, 2) << "about ten speed points over a second";
}

TEST_F(PowerUpsTest, APortalCarriesTheBallToItsExitAndDropsItThere) {
  GameObject* in = Spawn("PortalIn", {50, 50, 0});
  GameObject* out = Spawn("PortalOut", {14, 26, 0});
  // Linked one way: the exit gets no partner, which the end of the test relies on.
  in->GetComponent<Portal>()->otherSidePortal = out->GetComponent<Portal>();
  player->state = State::Accelerating;
  Touch(in);
  // Physics is off during the passage, so the ball is moved through its transform and the body
  // must be switched on again at the exit.
  EXPECT_FALSE(body->simulated());
  EXPECT_FALSE(graphics->activeSelf());
  EXPECT_EQ(player->state, State::Normal);
  StepSeconds(0.25f);
  // From x = 0 to 14, half the way after 0.25 s means a passage of about 0.5 s; the next check at
  // 0.55 s comes just after the arrival.
  EXPECT_NEAR(player->transform()->position().x, 7.0f, 0.5f) << "halfway there";
  StepSeconds(0.3f);
  EXPECT_TRUE(body->simulated());
  EXPECT_TRUE(graphics->activeSelf());
  EXPECT_NEAR(body->position().x, 14.0f, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-3f);
  EXPECT_LT(body->velocity().y, -14.0f) << "leaves the exit straight down";
  // The exit doesn't send the ball anywhere; an entry without its exit is left alone.
  Touch(out);
  EXPECT_TRUE(body->simulated());
  GameObject* lone = Spawn("PortalIn", {60, 50, 0});
  Touch(lone);
  EXPECT_TRUE(body->simulated());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "portal without an exit"));
}

// Skin perks: each condition starts its action, and a perk's own power-up never starts the
// other perk back (a skin carries one condition only).
TEST_F(PowerUpsTest, SkinPerksStartTheirPowerUpAndDoNotChain) {
  struct Case {
    const char* name;
    Condition condition;
    Action action;
    int count;
    std::function<void(PowerUpsTest&)> trigger;
    bool shield, booster;
  };
  // The two flags are the state expected right after the trigger. Where the trigger itself starts
  // a power-up, that one counts too, so the first two rows expect both. The combo rows carry a
  // count of 3 and expect the action after two combo hits.
  const Case cases[] = {
      {"booster gives a shield", Condition::Boost, Action::Shield, 0,
       [](PowerUpsTest& t) { t.player->InitializeBooster(2); }, true, true},
      {"shield gives a booster", Condition::Shield, Action::Boost, 0,
       [](PowerUpsTest& t) { t.player->InitializeShield(3); }, true, true},
      {"combo count gives a shield", Condition::Combo, Action::Shield, 3,
       [](PowerUpsTest&) {
         PlayerController::OnComboPlatformHitted();
         PlayerController::OnComboPlatformHitted();
       },
       true, false},
      {"combo count gives a booster", Condition::Combo, Action::Boost, 3,
       [](PowerUpsTest&) {
         PlayerController::OnComboPlatformHitted();
         PlayerController::OnComboPlatformHitted();
       },
       false, true},
      {"a miss never fires", Condition::Miss, Action::Shield, 0, [](PowerUpsTest& t) { t.player->OnNotComboPlatformHitted(); },
       false, false},
      {"the revive action is never performed", Condition::Boost, Action::Revive, 0,
       [](PowerUpsTest& t) { t.player->InitializeBooster(2); }, false, true},
  };
  // All cases share one player, so whatever a case leaves behind would reach the next one; hence
  // the long clean-up at the end of the body.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->triggerConditionType = c.condition;
    player->triggerActionType = c.action;
    player->triggerConditionCount = c.count;
    player->triggerActionTime = 3;
    c.trigger(*this);
    EXPECT_EQ(player->isShieldActive, c.shield);
    EXPECT_EQ(player->isBoosterActive, c.booster);
    if (c.shield) {
      // The perk's shield lasts its 3 s; no second booster restarted it.
      StepSeconds(2.9f);
      EXPECT_TRUE(player->isShieldActive);
      StepSeconds(0.2f);
      EXPECT_FALSE(player->isShieldActive);
    }
    // Back to a clean ball for the next case.
    player->triggerConditionType = Condition::None;
    // The condition is cleared before this, so nothing done during the clean-up can start a perk
    // again.
    player->BreakAllPowerUps();
    player->BreakCombo(false);
    player->checkForPerfectLanding = false;
    Steps(3);  // the broken flight ends at its next step (and puts gravity back)
    // Has to follow the steps above: the ending flight restores gravity, which would undo an
    // earlier zero and let the ball fall.
    body->SetGravityScale(0);
    Place({0, 30}, {0, 0});
    // Taking the power-ups away leaves the indicator running, so this waits longer than its 3 s.
    StepSeconds(3.5f);
  }
}

TEST_F(PowerUpsTest, AReviveWithAShieldPerkArrivesShielded) {
  player->triggerConditionType = Condition::Revive;
  player->triggerActionType = Action::Shield;
  player->triggerActionTime = 3;
  player->Revive({5, 30, 0});
  // Leaves time for the revival to finish while staying well inside the perk's 3 s.
  StepSeconds(0.9f);
  EXPECT_TRUE(player->isShieldActive);
  EXPECT_TRUE(indicators->shieldActive);
}

TEST_F(PowerUpsTest, AShieldPerkBoosterReplacesTheRunningFlight) {
  player->triggerConditionType = Condition::Shield;
  player->triggerActionType = Action::Boost;
  player->triggerActionTime = 2;
  auto* probe = player->gameObject()->AddComponent<VelocityProbe>();
  probe->body = body;
  player->InitializeBooster(2);
  StepSeconds(0.5f);
  player->InitializeShield(3);  // breaks the flight and starts a new one
  // Cleared after the switch, so the samples belong to the replacement flight.
  probe->steps.clear();
  StepSeconds(0.5f);
  // The loop compares the last ten entries with their predecessors, so it needs at least eleven;
  // fewer would make the index wrap below zero.
  ASSERT_GT(probe->steps.size(), 10u);
  // Looks at the end of the half second, when the old flight should be long gone. If both still
  // steered, their changes would add up and not match a single -0.03.
  for (size_t i = probe->steps.size() - 10; i < probe->steps.size(); ++i)
    EXPECT_NEAR(probe->steps[i].y - probe->steps[i - 1].y, -0.03f, 1e-4f) << "one flight steers the ball";
}

TEST_F(PowerUpsTest, TheSpeedLinesShowOnlyWhileTheBallFliesFast) {
  auto* lines = BoosterFloatLightBehaviour::instance;
  ASSERT_NE(lines, nullptr);
  lines->cameraTransform = GameObject::Create("camera")->transform();
  lines->cameraTransform->SetPosition({3, 4, -9});
  EXPECT_FALSE(lines->gameObject()->activeSelf()) << "hidden when the scene starts";
  player->InitializeBooster(2);
  Steps(1);
  EXPECT_TRUE(lines->gameObject()->activeSelf()) << "waits through the launch step";
  StepSeconds(1.0f);
  EXPECT_TRUE(lines->gameObject()->activeSelf());
  EXPECT_NEAR(lines->transform()->position().z, 2.0f, 1e-4f);
  // The booster is only about halfway through its 2 s, so it is the drop from about 20 to 10 units
  // per second that hides the lines, not the end of the flight.
  body->SetVelocity({10, 0});
  Steps(1);
  EXPECT_FALSE(lines->gameObject()->activeSelf());
}

TEST_F(PowerUpsTest, IndicatorsHideDuringAPortalPassageAndComeBack) {
  player->InitializeShield(3);
  Steps(1);
  indicators->HideGraphics(0.5f);
  // The bubble is hidden by shifting it 20 units along z, not by deactivating it, so its active
  // flag remains free for the blinking.
  EXPECT_NEAR(indicators->shieldAnimationObject->transform()->localPosition().z, -20, 1e-4f);
  StepSeconds(0.55f);
  EXPECT_NEAR(indicators->shieldAnimationObject->transform()->localPosition().z, 0, 1e-4f);
  EXPECT_NEAR(indicators->transform()->position().x, player->transform()->position().x, 1e-3f) << "follows the ball";
}

}  // namespace
