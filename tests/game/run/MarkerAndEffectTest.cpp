// The "BEST" marker (placement, text, the passed animation when the ball flies through it)
// and the landing effect (swapping the particle system, playing it where the ball lands).
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "game/run/HitEffectController.h"
#include "game/run/ScorePointer.h"
#include "RunFixture.h"

using namespace engine;

namespace {

// Runs the score marker and the landing effect in a live runtime and reads the results off their
// components. The marker tests build it from its registered template and call Initialize for place
// and text; two of them then hand it to the game controller, start a run and send the ball off, so
// the animator state and label scale tell whether a pass was noticed. The landing effect test
// makes its own Runtime instead and follows two particle systems through successive Init calls and
// one Play.
struct Marker : RunFixture {
  ScorePointer* marker = nullptr;
  Marker() {
    RegisterScorePointerTemplate();
    BuildScope scope;
    marker = Instantiate(Templates::Get("ScorePointer"))->GetComponent<ScorePointer>();
  }
  Transform* label() const { return marker->scoreText->transform(); }
};

TEST_F(Marker, StandsAtTheBestDistanceWithItsText) {
  marker->Initialize("BEST", 35.5f);
  EXPECT_EQ(marker->transform()->position(), Vector3(35.5f, 0, 0));
  EXPECT_EQ(marker->scoreText->text, "BEST");
  EXPECT_EQ(marker->text, "BEST");
  EXPECT_EQ(marker->animationHash, Animator::StringToHash("OnPassed"));
  rt.Frame();
  EXPECT_TRUE(marker->animator->IsInState("Idle"));
}

TEST_F(Marker, BallFlyingThroughItPlaysThePassedAnimation) {
  marker->Initialize("BEST", 30);
  gc->playerHighscorePointer = marker;
  StartRun();
  // Without gravity the ball keeps its height and speed: 30 frames of 1/60 s at 12 units per
  // second take it from x = 27 to about 33, past the marker at 30.
  Physics2D::SetGravity({0, 0});
  Place({27, 6}, {12, 0});  // high above the platforms, on its way through the marker
  for (int i = 0; i < 30; ++i) rt.Frame();
  EXPECT_GT(player->transform()->position().x, 31);
  EXPECT_TRUE(marker->animator->IsInState("Passed"));
  EXPECT_GT(label()->localScale().x, 1.1f);
}

TEST_F(Marker, NotPassedWhileTheBallIsShortOfIt) {
  marker->Initialize("BEST", 30);
  gc->playerHighscorePointer = marker;
  StartRun();
  Physics2D::SetGravity({0, 0});
  // One second at 3 units per second ends near x = 23, still 7 short of the marker.
  Place({20, 6}, {3, 0});
  for (int i = 0; i < 60; ++i) rt.Frame();
  EXPECT_TRUE(marker->animator->IsInState("Idle"));
  EXPECT_FLOAT_EQ(label()->localScale().x, 1.0f);
}

TEST(LandingEffect, TakesTheNewSystemAndPlaysItWhereTheBallLands) {
  LogCapture log;
  Runtime rt;
  auto* controller = GameObject::Create("HitEffect")->AddComponent<HitEffectController>();
  auto burst = [](const char* name) {
    auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    // No automatic start, so particles counted later can come only from Play; zero speed and a
    // tiny radius keep them within the 0.05 tolerance of the landing point.
    ps->main.playOnAwake = false;
    ps->main.loop = false;
    ps->main.startSpeed = 0;
    ps->emission.rateOverTime = 0;
    ps->emission.SetBursts({ParticleBurst{0, 10, 1, 0.01f, 1}});
    ps->shape.radius = 0.01f;
    return ps;
  };
  ParticleSystem* skinEffect = burst("SkinEffect");
  ParticleSystem* defaultEffect = burst("DefaultEffect");
  controller->Init(skinEffect);
  EXPECT_EQ(skinEffect->transform()->parent(), controller->transform());
  // The second Init must also let go of the first system: it is unparented and switched off.
  controller->Init(defaultEffect);
  EXPECT_EQ(controller->particle, defaultEffect);
  EXPECT_EQ(skinEffect->transform()->parent(), nullptr);
  EXPECT_FALSE(skinEffect->gameObject()->activeSelf());
  EXPECT_EQ(defaultEffect->transform()->parent(), controller->transform());
  EXPECT_EQ(defaultEffect->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(defaultEffect->gameObject()->activeInHierarchy());

  controller->Play({12, 0.52f, 0});
  rt.Frame();
  EXPECT_EQ(controller->transform()->position(), Vector3(12, 0.52f, 0));
  ASSERT_EQ(defaultEffect->particleCount(), 10);
  for (int i = 0; i < defaultEffect->particleCount(); ++i) {
    EXPECT_NEAR(defaultEffect->particles()[i].position.x, 12, 0.05f);
    EXPECT_NEAR(defaultEffect->particles()[i].position.y, 0.52f, 0.05f);
  }
  EXPECT_EQ(skinEffect->particleCount(), 0);
}

}  // namespace
