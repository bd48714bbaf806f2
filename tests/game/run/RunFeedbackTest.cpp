// The run's feedback on the real ball: a slam whooshes and its landing squashes the ball's
// graphics (never its collider) for a moment; a death flashes the screen and shakes the
// camera, and only a fall sounds the falling whistle.
#include "engine/core/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Image.h"
#include "game/run/CameraShake.h"
#include "game/run/RunFeedback.h"
#include "tests/game/run/RunFixture.h"

using namespace engine;

namespace {

struct FeedbackTest : RunFixture {
  RunFeedback* feedback = nullptr;
  CameraShake* shake = nullptr;
  Transform* holder = nullptr;
  GameObject* run = nullptr;

  FeedbackTest() {
    BuildScope scope;
    holder = GameObject::Create("SkinHolder", player->transform())->transform();
    player->skinHolder = holder;
    shake = GameObject::Create("camera")->AddComponent<CameraShake>();
    feedback = RunFeedback::Build(holder);
    feedback->cameraShake = shake;
  }
  void SetUp() override {
    StartRun();
    run = level->SpawnRun(10, 0, 3, PlatformType::Normal);
    Steps(1);
  }
};

TEST_F(FeedbackTest, SlamWhooshesAndItsLandingSquashesTheGraphicsOnly) {
  const int slamsBefore = player->slamsCount;  // the run's simulated start tap
  const int soundsBefore = feedback->slamSounds;
  Place({11, 3}, {0, 2});
  Steps(1);
  Input::FeedTap();
  Steps(3);
  ASSERT_EQ(player->state, PlayerController::State::Accelerating);
  EXPECT_EQ(player->slamsCount, slamsBefore + 1);
  EXPECT_EQ(feedback->slamSounds, soundsBefore + 1);
  EXPECT_FALSE(feedback->IsSquashing());  // nothing until it lands

  ASSERT_TRUE(StepUntilLanding());
  // Squashed flat and wide at once, its bottom still on the ground.
  EXPECT_TRUE(feedback->IsSquashing());
  Vector3 s = holder->localScale();
  EXPECT_LT(s.y, 0.8f);
  EXPECT_GT(s.x, 1.1f);
  EXPECT_NEAR(holder->localPosition().y, -feedback->graphicsRadius * (1 - s.y), 1e-4f);
  EXPECT_FLOAT_EQ(player->GetComponent<CircleCollider2D>()->radius(), 0.5f);
  // Round again within the squash time (0.22 s: 14 frames at 60 per second).
  int frames = 0;
  while (feedback->IsSquashing() && frames < 60) {
    Steps(1);
    ++frames;
  }
  EXPECT_NEAR(frames * (1.0f / 60), feedback->squashDuration, 2.0f / 60);
  EXPECT_EQ(holder->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(holder->localPosition(), Vector3(0, 0, 0));

  // A plain bounce (no slam) doesn't squash.
  Place({11, 1.2f}, {0, -3});
  ASSERT_TRUE(StepUntilLanding());
  EXPECT_FALSE(feedback->IsSquashing());
}

TEST_F(FeedbackTest, SquashCurveFlattensStretchesPastRoundAndSettles) {
  EXPECT_NEAR(feedback->SquashAt(0).y, 1 - feedback->squashDepth, 1e-5f);
  float lowest = 1, highest = 0;
  for (float t = 0; t < feedback->squashDuration; t += 0.005f) {
    lowest = std::min(lowest, feedback->SquashAt(t).y);
    highest = std::max(highest, feedback->SquashAt(t).y);
  }
  EXPECT_GT(highest, 1.02f);  // a little stretch on the way back
  EXPECT_LT(highest, 1.1f);
  EXPECT_NEAR(feedback->SquashAt(feedback->squashDuration * 0.999f).y, 1.0f, 0.02f);
  EXPECT_EQ(feedback->SquashAt(feedback->squashDuration).y, 1.0f);
}

// One death, fall or spikes, ending the run.
void ExpectDeathFeedback(FeedbackTest& t, bool fall) {
  RunFeedback* feedback = t.feedback;
  if (fall) {
    t.Place({30, -2.5f}, {2, -5});
    t.Steps(1);
  } else {
    t.run->GetComponent<Platform>()->type = PlatformType::Spiked;
    t.Place({11, 1.2f}, {0, -3});
    ASSERT_TRUE(t.StepUntilLanding());
  }
  EXPECT_FALSE(GameController::IsGameActive());
  EXPECT_EQ(feedback->flashes, 1);
  EXPECT_EQ(feedback->fallSounds, fall ? 1 : 0);
  EXPECT_TRUE(t.shake->isActive);
  ASSERT_NE(feedback->flashImage, nullptr);
  EXPECT_TRUE(feedback->flashImage->gameObject()->activeSelf());
  EXPECT_GT(feedback->flashImage->color.a, 0.3f);
  EXPECT_FALSE(feedback->flashImage->raycastTarget);  // never swallows a tap
  // Short: clear within its duration, and the image put away.
  t.Steps(int(feedback->flashDuration * 60) + 2);
  EXPECT_EQ(feedback->FlashAlpha(), 0.0f);
  EXPECT_FALSE(feedback->flashImage->gameObject()->activeSelf());
  EXPECT_EQ(feedback->flashes, 1);
}

TEST_F(FeedbackTest, AFallFlashesShakesAndWhistles) { ExpectDeathFeedback(*this, true); }

TEST_F(FeedbackTest, ASpikesDeathFlashesAndShakesWithoutTheFallWhistle) { ExpectDeathFeedback(*this, false); }

}  // namespace
