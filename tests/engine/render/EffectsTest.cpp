// Particles and trails, simulated headless (no GL context): emission, lifetime, colour over
// lifetime, play/stop/clear, the fixed pool and the trail's point ring.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/GlContext.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace engine;

namespace {

// Steps particle systems and trails through time and checks how many particles or points are left,
// where they are and what colour they have. Time moves either by whole frames of the Runtime, 1/60
// s each, or by calling Emit and Simulate on a system directly. MakeSystem returns a silent
// system, with no automatic start and no emission rate, so a test sees only the particles it asked
// for. Gradient and AnimationCurve are evaluated on their own at the end.
struct EffectsTest : ::testing::Test {
  EffectsTest() { EXPECT_EQ(GlContext::current(), 0u) << "these tests must run without GL"; }
  ParticleSystem* MakeSystem(const char* name = "ps", Transform* parent = nullptr) {
    BuildScope build;  // fields set below are in place before OnEnable
    auto* go = GameObject::Create(name, parent);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 0;
    return ps;
  }
  Runtime rt;  // a stepped clock at 1/60 s
};

TEST_F(EffectsTest, RateOverTimeEmitsThatManyPerSecondAndParticlesDieAtTheirLifetime) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startLifetime = 0.5f;
  ps->emission.rateOverTime = 30;
  ps->Play();
  // 30 per second for 0.25 s is 7.5, hence 7 with a tolerance of 1.
  rt.RunFrames(15);  // 0.25 s
  EXPECT_NEAR(ps->particleCount(), 7, 1);
  rt.RunFrames(45);  // 1 s: steady state = rate * lifetime
  EXPECT_NEAR(ps->particleCount(), 15, 1);
  // A plain Stop ends emission only. Live particles run out their time, so the system still counts
  // as alive here.
  ps->Stop();
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  // 31 frames are about 0.517 s, just over the 0.5 s lifetime, so even the youngest particle is
  // gone.
  rt.RunFrames(31);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(EffectsTest, BurstsFireOncePerCycleAndAgainEachLoop) {
  ParticleSystem* ps = MakeSystem();
  ps->main.duration = 1.0f;
  ps->main.startLifetime = 10;
  // The second burst gives time, count, cycles and interval: 3 particles at 0.5 s and 3 more at
  // 0.6 s. The long lifetime above keeps them all countable.
  ps->emission.SetBursts({{0.0f, 5}, {0.5f, 3, 2, 0.1f}});
  ps->Play();
  rt.RunFrames(1);
  EXPECT_EQ(ps->particleCount(), 5);
  rt.RunFrames(40);  // past 0.6 s: both cycles of the second burst
  // 41 frames are about 0.68 s: 5 + 3 + 3 = 11.
  EXPECT_EQ(ps->particleCount(), 11);
  rt.RunFrames(30);  // the loop restarted at 1 s
  // At about 1.18 s the first burst has fired again, 11 + 5 = 16, while the second is not due
  // until 1.5 s.
  EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(EffectsTest, OneShotSystemStopsEmittingAfterItsDurationAndEndsWhenEmpty) {
  ParticleSystem* ps = MakeSystem();
  ps->main.loop = false;
  ps->main.duration = 0.2f;
  ps->main.startLifetime = 0.3f;
  ps->emission.SetBursts({{0.0f, 4}});
  ps->Play();
  rt.RunFrames(13);  // 0.22 s
  // Past the 0.2 s duration but short of the 0.3 s lifetime, so the system counts as playing while
  // its particles last.
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_EQ(ps->particleCount(), 4);
  rt.RunFrames(10);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(EffectsTest, ThePoolCapsLiveParticlesAndNeverGrowsWhileRunning) {
  ParticleSystem* ps = MakeSystem();
  ps->main.maxParticles = 50;
  ps->main.startLifetime = 100;
  // Half a second at this rate asks for 500 particles, ten times the pool, and none dies in that
  // time.
  ps->emission.rateOverTime = 1000;
  ps->Play();
  rt.RunFrames(30);
  EXPECT_EQ(ps->particleCount(), 50);
  EXPECT_EQ(ps->capacity(), 50);
  // Emitting by hand obeys the cap too: with the pool full, nothing is added.
  ps->Emit(10);
  EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(EffectsTest, ColourOverLifetimeMultipliesTheStartColour) {
  ParticleSystem* ps = MakeSystem();
  ps->main.startColor = {1, 0.5f, 0, 1};
  ps->main.startLifetime = 1;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color(0, 1, 1), 1}},
                                      {{1, 0}, {0, 1}});
  ps->Emit(1);
  // Half of the 1 s lifetime. The gradient then gives (0.5, 1, 1) with alpha 0.5, and times the
  // start colour that is (0.5, 0.5, 0) with alpha 0.5.
  ps->Simulate(0.5f);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.color.r, 0.5f, 1e-3);
  EXPECT_NEAR(p.color.g, 0.5f, 1e-3);
  EXPECT_NEAR(p.color.a, 0.5f, 1e-3);
}

TEST_F(EffectsTest, ShapesPlaceParticlesWithinTheRadiusAroundTheEmitterInWorldSpace) {
  ParticleSystem* ps = MakeSystem();
  ps->transform()->SetPosition({10, 2, 0});
  // Without speed the particles stay where they were placed, so their positions show the shape
  // alone.
  ps->main.startSpeed = 0;
  ps->shape.radius = 0.5f;
  for (ParticleShapeType type : {ParticleShapeType::Circle, ParticleShapeType::Sphere}) {
    // Empties the pool so that the loop below sees only particles of the current shape.
    ps->Clear();
    ps->shape.shapeType = type;
    ps->Emit(100);
    for (int i = 0; i < ps->particleCount(); ++i) {
      const Vector3 d = ps->particles()[i].position - Vector3{10, 2, 0};
      EXPECT_LE(d.magnitude(), 0.5f + 1e-4f);
      // The circle lies flat in the emitter's XY plane, while the sphere also spreads along z.
      if (type == ParticleShapeType::Circle) {
        EXPECT_NEAR(d.z, 0, 1e-5);
      }
    }
  }
  // World space: moving the emitter leaves emitted particles where they were.
  const Vector3 before = ps->particles()[0].position;
  ps->transform()->SetPosition({0, 0, 0});
  ps->Simulate(0.1f);
  EXPECT_NEAR((ps->particles()[0].position - before).magnitude(), 0, 1e-5);
}

TEST_F(EffectsTest, PlayStopAndClearReachChildSystemsUnlessAskedNotTo) {
  ParticleSystem* parent = MakeSystem("parent");
  ParticleSystem* child = MakeSystem("child", parent->transform());
  for (ParticleSystem* ps : {parent, child}) {
    ps->emission.rateOverTime = 60;
    ps->main.startLifetime = 10;
  }
  // The false argument keeps the call from reaching child systems.
  parent->Play(false);
  rt.RunFrames(10);
  EXPECT_GT(parent->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
  // The parent is already playing, yet the call still starts the child.
  parent->Play();
  rt.RunFrames(10);
  EXPECT_GT(child->particleCount(), 0);
  parent->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
  EXPECT_EQ(parent->particleCount(), 0);
  EXPECT_EQ(child->particleCount(), 0);
}

TEST_F(EffectsTest, PlayOnAwakeRestartsWhenThePooledObjectIsActivatedAgain) {
  auto* go = GameObject::Create("pooled");
  // Made without MakeSystem, because this test needs playOnAwake left on.
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->emission.rateOverTime = 0;
  ps->emission.SetBursts({{0, 7}});
  rt.RunFrames(2);
  EXPECT_EQ(ps->particleCount(), 7);
  go->SetActive(false);
  // Deactivating drops the live particles, so the 7 counted at the end come from a fresh start and
  // not from the first run.
  EXPECT_EQ(ps->particleCount(), 0);
  go->SetActive(true);
  rt.RunFrames(1);
  EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(EffectsTest, TheSameSeedGivesTheSameParticles) {
  auto run = [&](uint64_t seed) {
    Random::InitState(seed);
    ParticleSystem* ps = MakeSystem();
    // A random speed makes the positions depend on the seed.
    ps->main.startSpeed = MinMax(1, 3);
    ps->Emit(5);
    ps->Simulate(0.1f);
    Vector3 sum{};
    // The sum stands in for the whole set of positions; equal seeds must repeat it exactly, with
    // no tolerance.
    for (int i = 0; i < ps->particleCount(); ++i) sum += ps->particles()[i].position;
    GameObject::Destroy(ps->gameObject());
    return sum;
  };
  const Vector3 a = run(42), b = run(42), c = run(43);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(EffectsTest, TrailRecordsMovementExpiresOldPointsAndKeepsAFixedRing) {
  auto* go = GameObject::Create("ball");
  auto* trail = go->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  trail->maxPoints = 8;
  trail->Clear();
  rt.RunFrames(5);  // standing still: one point
  EXPECT_EQ(trail->positionCount(), 1);
  for (int i = 1; i <= 20; ++i) {
    // Each step of 0.2 exceeds minVertexDistance, so each frame adds a point. The loop lasts only
    // a third of a second, so points leave because the ring is full and not because of age.
    go->transform()->SetPosition({i * 0.2f, 0, 0});
    rt.Frame();
  }
  EXPECT_EQ(trail->positionCount(), 8);  // the ring is full; the oldest went first
  EXPECT_NEAR(trail->GetPosition(7).x, 4.0f, 1e-4);
  // Index 0 is the oldest point. Steps 13 to 20 remain, so it sits at 13 * 0.2 = 2.6 and the
  // newest at 4.0.
  EXPECT_NEAR(trail->GetPosition(0).x, 2.6f, 1e-4);
  // Stops new points only; those already recorded go on ageing.
  trail->emitting = false;
  rt.RunFrames(31);  // more than `time`: every point expired
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  rt.Frame();
  go->SetActive(false);
  go->SetActive(true);  // re-activated: starts afresh
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(GradientTest, EvaluatesBetweenKeysAndHoldsTheEndValues) {
  // Colour and alpha have separate keys. At 0.25 the colour is still pure red while alpha is
  // already 0.25; at 0.5 both are halfway.
  Gradient g({{Color(1, 0, 0), 0.25f}, {Color(0, 0, 1), 0.75f}}, {{0, 0}, {1, 1}});
  struct Case {
    float t;
    Color expect;
  } cases[] = {{0.0f, {1, 0, 0, 0}},
               {0.25f, {1, 0, 0, 0.25f}},
               {0.5f, {0.5f, 0, 0.5f, 0.5f}},
               {1.0f, {0, 0, 1, 1}},
               {2.0f, {0, 0, 1, 1}}};
  for (const Case& c : cases) {
    const Color v = g.Evaluate(c.t);
    EXPECT_NEAR(v.r, c.expect.r, 1e-5) << c.t;
    EXPECT_NEAR(v.b, c.expect.b, 1e-5) << c.t;
    EXPECT_NEAR(v.a, c.expect.a, 1e-5) << c.t;
  }
  // More keys than the fixed arrays hold are dropped, not written past the end.
  std::vector<GradientColorKey> many(12, {Color::white(), 0.5f});
  g.SetKeys(many.data(), int(many.size()), nullptr, 0);
  EXPECT_EQ(g.colorKeyCount(), Gradient::kMaxKeys);
  // Passing no alpha keys still leaves one, so the list is never empty after this call.
  EXPECT_EQ(g.alphaKeyCount(), 1);
}

TEST(AnimationCurveTest, LinearPolylineAndEaseCurves) {
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  // The line climbs 4 over 2 units of time, so 0.5 gives 1. Outside the keys the end values hold.
  EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, 1e-5);
  EXPECT_NEAR(line.Evaluate(-1), 0.0f, 1e-5);
  EXPECT_NEAR(line.Evaluate(3), 4.0f, 1e-5);
  const AnimationCurve poly = AnimationCurve::Polyline({{0, 1}, {1, 3}, {2, 0}});
  EXPECT_NEAR(poly.Evaluate(0.5f), 2.0f, 1e-5);
  // Halfway from 3 down to 0.
  EXPECT_NEAR(poly.Evaluate(1.5f), 1.5f, 1e-5);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  // A curve without keys evaluates to 0.
  EXPECT_EQ(AnimationCurve().Evaluate(1), 0.0f);
}

}  // namespace
