// The ball's landing rule, taps and resting contact, with real physics.
#include "engine/core/Input.h"
#include "tests/game/run/RunFixture.h"

using namespace engine;
using State = PlayerController::State;

namespace {

// A run of 3 columns from x = 10 (its box spans x 9.5..12.5, top at y = 0).
struct LandingTest : RunFixture {
  GameObject* run = nullptr;
  void SetUp() override {
    StartRun();
    run = level->SpawnRun(10, 0, 3, PlatformType::Normal);
    Steps(1);
  }
  void Expect(Vector2 v, Vector2 target, const char* what) {
    EXPECT_NEAR(v.x, target.x, 1e-3f) << what;
    EXPECT_NEAR(v.y, target.y, 1e-3f) << what;
  }
};

TEST_F(LandingTest, NormalLandingBouncesWithThePlatformForce) {
  Place({11, 1.2f}, {0, -3});
  ASSERT_TRUE(StepUntilLanding());
  Expect(body->velocity(), player->platformHitForce, "normal bounce");
  EXPECT_EQ(player->state, State::Normal);
  EXPECT_FLOAT_EQ(player->inertiaCoef, 1.0f);
}

TEST_F(LandingTest, EdgeLandingsPastTheRightEdge) {
  struct Case { float pastEdge; bool boosted; };
  for (Case c : {Case{0.35f, true}, Case{0.47f, false}}) {
    Place({12.5f + c.pastEdge, 1.0f}, {0, -2});
    player->lastPlatfomrHitTime = -1;
    player->combo = 1;
    ASSERT_TRUE(StepUntilLanding()) << c.pastEdge;
    Vector2 v = body->velocity();
    float f = player->platformHitForce.x * player->inertiaCoef * player->SpeedCoef();
    if (c.boosted) {
      Expect(v, {1.3f * f, player->platformHitForce.y}, "1.3x edge bounce");
    } else {
      EXPECT_NEAR(v.x, f, 1e-3f);         // only a horizontal push over the edge
      EXPECT_LT(v.y, 0.0f);               // still falling: 1.5 x the falling speed
    }
    Steps(30);
  }
}

TEST_F(LandingTest, SideHitPushesTheBallBackAndDown) {
  Place({8.7f, -0.6f}, {6, 0});
  ASSERT_TRUE(StepUntilLanding(30));
  Vector2 v = body->velocity();
  EXPECT_NEAR(v.x, -0.2f, 0.05f);
  EXPECT_LT(v.y, -0.2f);
}

TEST_F(LandingTest, TapSlamsDownAndTheNextLandingIsAccelerated) {
  Place({11, 3}, {0, 2});
  Steps(1);
  player->taped = true;
  Steps(2);
  EXPECT_EQ(player->state, State::Accelerating);
  EXPECT_NEAR(body->velocity().y, -player->tapForceY, 1.25f);  // two steps of gravity at most
  EXPECT_FLOAT_EQ(player->inertiaCoef, (player->axcelHitCoefX - 1) * 0.5f + 1);
  ASSERT_TRUE(StepUntilLanding());
  Expect(body->velocity(),
         {player->platformHitForce.x * player->axcelHitCoefX, player->axcelHitCoefY * player->platformHitForce.y},
         "accelerated bounce");
  EXPECT_EQ(player->state, State::Normal);
}

TEST_F(LandingTest, JumpPlatformThenTapGivesOneAndAHalfTimesTheSlam) {
  run->GetComponent<Platform>()->type = PlatformType::Jump;
  Place({11, 1.0f}, {0, -2});
  ASSERT_TRUE(StepUntilLanding());
  Expect(body->velocity(), player->jumpPlatfromForce, "jump bounce");
  EXPECT_EQ(player->state, State::HittedJumpPlatform);
  float inertia = player->inertiaCoef;
  EXPECT_NEAR(inertia, 1 + (player->jumpPlatfromForce.x / player->platformHitForce.x - 1) * 0.1f, 1e-5f);
  Steps(10);
  Input::FeedTap();
  Steps(2);  // the tap is read in one frame's Update and applied in the next fixed step
  EXPECT_EQ(player->state, State::Accelerating);
  EXPECT_NEAR(body->velocity().y, -1.5f * player->tapForceY, 1.25f);
  EXPECT_FLOAT_EQ(player->inertiaCoef, inertia);  // kept through the tap
}

TEST_F(LandingTest, ATapInTheStepOfALandingWaitsOneStepAndASecondTapIsDropped) {
  Place({11, 1.0f}, {0, -2});
  ASSERT_TRUE(StepUntilLanding());
  Place({11, 4.0f}, {0, 2});  // well clear of the platform
  // As in the step of a landing: the counter is 0 and a tap arrives.
  static_cast<SteppedClock&>(rt.clock()).SetFrameTime(0.02);
  rt.timeState().accumulator = 0.0;
  player->updatesAfterHit = 0;
  player->taped = true;
  Steps(1);  // exactly one fixed step: the tap is held back
  EXPECT_TRUE(player->taped);
  EXPECT_EQ(player->state, State::Normal);
  Steps(1);
  EXPECT_FALSE(player->taped);
  EXPECT_EQ(player->state, State::Accelerating);
  float slam = body->velocity().y;
  Input::FeedTap();  // a second tap before the landing
  Steps(2);
  EXPECT_FALSE(player->taped);
  EXPECT_EQ(player->state, State::Accelerating);
  EXPECT_NEAR(body->velocity().y, slam + 2 * 0.02f * kGameGravity, 1e-3f);  // gravity only: no second slam
}

TEST_F(LandingTest, ABallAtRestIsRelaunched) {
  // Lying on the platform, inside the landing delay: only the resting rule can act.
  Place({11, 0.5f}, {0, 0});
  player->lastPlatfomrHitTime = float(Time::timeSinceLevelLoad()) + 10;
  for (int i = 0; i < 30 && body->velocity().y <= 0; ++i) Steps(1);
  EXPECT_NEAR(body->velocity().y, player->axcelHitCoefY * player->platformHitForce.y, 1.0f);
  EXPECT_EQ(player->state, State::Normal);
}

TEST_F(LandingTest, ContactsBelowThePlatformOrTooSoonAreIgnored) {
  Place({11, 1.0f}, {0, -2});
  // Within the delay until well after the ball has reached the platform.
  player->lastPlatfomrHitTime = float(Time::timeSinceLevelLoad()) + 1.0f;
  float before = player->lastPlatfomrHitTime;
  Steps(30);
  EXPECT_EQ(player->lastPlatfomrHitTime, before);
}

TEST_F(RunFixture, BeforeTheFirstTapTheBallBouncesInPlace) {
  level->SpawnRun(-3, 0, 6, PlatformType::Normal);
  body->SetPosition({0, 2});
  Steps(240);
  EXPECT_NEAR(body->position().x, 0.0f, 0.11f);
  EXPECT_FALSE(GameController::IsGameActive());
  Input::FeedTap();
  Steps(60);
  EXPECT_NEAR(body->position().x, 0.0f, 0.11f);  // a tap in the menu does nothing to the ball
  EXPECT_GT(player->lastPlatfomrHitTime, 0.0f);  // it kept landing
}

}  // namespace
