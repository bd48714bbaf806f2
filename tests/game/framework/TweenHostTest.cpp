// The tween engine's routine host and the looping tween components.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "game/framework/DoTween.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenInitModule.h"
#include "tests/game/framework/TweenFixture.h"

using engine::GameObject;
using engine::Vector3;
using tweentest::TweenFixture;

namespace {

using TweenHostTest = TweenFixture;

// The flag is written through a raw pointer after the wait, so the bool must outlive the routine
// or the routine must be stopped first.
engine::Routine SetAfter(float seconds, bool* flag) {
  co_await engine::WaitForSeconds(seconds);
  *flag = true;
}

TEST_F(TweenHostTest, HostedRoutinesRunOnTheEngineObjectAndStopByHandle) {
  auto* host = GameObject::Create("Initialiser");
  host->AddComponent<Tween>();
  EXPECT_EQ(Tween::instance, host->GetComponent<Tween>());
  GameObject::Create("second")->AddComponent<Tween>();
  EXPECT_EQ(Tween::instance, host->GetComponent<Tween>());  // the first one stays

  // Both routines wait the same 0.5 s, so the only difference between them is the stop. The
  // fixture's frames last 1/60 s, and 40 of them make about 0.67 s, enough for the first to finish
  // and for the second to have finished had it kept running.
  bool ran = false, stopped = false;
  engine::RoutineHandle a = Tween::InvokeRoutine(SetAfter(0.5f, &ran));
  engine::RoutineHandle b = Tween::InvokeRoutine(SetAfter(0.5f, &stopped));
  EXPECT_TRUE(a);
  Tween::StopRoutine(b);
  // A stopped routine's handle tests false, while a running one tests true.
  EXPECT_FALSE(b);
  rt.RunFrames(40);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(stopped);

  GameObject::Destroy(host);
  // The instance pointer is checked only after a frame has followed the Destroy call.
  rt.Frame();
  EXPECT_EQ(Tween::instance, nullptr);
  // With no engine object the routine still runs, as a persistent one.
  bool orphan = false;
  Tween::InvokeRoutine(SetAfter(0.1f, &orphan));
  // Ten frames are about 0.17 s, past the 0.1 s wait.
  rt.RunFrames(10);
  EXPECT_TRUE(orphan);
}

TEST(TweenInitModuleTest, StartUpCreatesTheEngineWithItsCapacitiesAndCurves) {
  engine::Runtime rt;
  EasingSettings curves;
  CustomEasingFunction pop;
  pop.name = "Pop";
  pop.easingCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  curves.customEasingFunctions = {pop};
  TweenInitModule module;
  module.easingSettings = &curves;
  // Only the late-update capacity is set here; the 300 and 30 expected below are the module's own
  // defaults.
  module.tweensLateUpdateCount = 5;
  GameObject* initialiser = GameObject::Create("Initialiser");
  Tween* tween = module.CreateComponent(initialiser);
  EXPECT_EQ(Tween::instance, tween);
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweens.size(), 300u);
  EXPECT_EQ(Tween::GetList(TweenType::FixedUpdate).tweens.size(), 30u);
  EXPECT_EQ(Tween::GetList(TweenType::LateUpdate).tweens.size(), 5u);
  EXPECT_NE(Ease::GetCustomEasingFunction("Pop"), nullptr);
  // Capturing starts after the first initialisation, so the count covers the refused one alone.
  engine::LogCapture log;
  Tween::Init(1, 1, 1, true);  // a second initialisation is refused with a log line
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // The refused call passed true for this setting, so false shows that its arguments were dropped.
  EXPECT_FALSE(Tween::systemLogs());
  // Ease is initialised again without settings while the local curves object is still alive.
  Ease::Initialise(nullptr);
}

struct DoTweenCase {
  const char* name;
  LoopType loop;
  int loops;
  TweenTargetType type;
  // Needs one entry per loop: the test runs as many loops as there are entries, then expects the
  // list to be empty and the scale to rest at the last entry.
  std::vector<float> loopEnds;  // x scale each loop heads for, in order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DoTweenCase.
void PrintTo(const DoTweenCase& c, std::ostream* os) { *os << c.name; }

class DoScaleLoops : public TweenFixture, public ::testing::WithParamInterface<DoTweenCase> {};

TEST_P(DoScaleLoops, LoopsFollowTheirType) {
  const DoTweenCase& p = GetParam();
  auto* go = GameObject::Create("pulse");
  DoScaleTween* tween;
  {
    engine::BuildScope scope;  // fields are set before Awake, as a template would
    tween = go->AddComponent<DoScaleTween>();
    tween->duration = 0.25f;
    tween->loopAmount = p.loops;
    tween->loopType = p.loop;
    tween->type = p.type;
    tween->target = Vector3(2, 2, 2);
  }
  // Steps of 1/16 s: the first loop takes four passes; each later loop starts inside the
  // pass that ended the one before and gets that pass's step at once, so it takes three.
  for (size_t k = 0; k < p.loopEnds.size(); ++k) {
    // Loop ids count from 1, and the next loop has already started inside the last pass of the
    // previous one, so the id and end value can be read before any further pass.
    EXPECT_EQ(tween->loopId, static_cast<int>(k) + 1);
    EXPECT_FLOAT_EQ(tween->endValue.x, p.loopEnds[k]) << "loop " << k + 1;
    for (int i = 0; i < (k == 0 ? 4 : 3); ++i) Pass(0.0625f);
  }
  EXPECT_FLOAT_EQ(go->transform()->localScale().x, p.loopEnds.back());
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 0);  // nothing runs any more
}

// The object starts at scale 1 and the target is 2. Yoyo swaps the ends each loop, 1 to 2 to 1 to
// 2; with From it begins at 2 and heads for 1 first. Increment moves both ends on by the
// difference of 1, giving 2, 3, 4.
INSTANTIATE_TEST_SUITE_P(
    Types, DoScaleLoops,
    ::testing::Values(DoTweenCase{"PlayOnce", LoopType::Repeat, 1, TweenTargetType::To, {2}},
                      DoTweenCase{"Repeat", LoopType::Repeat, 3, TweenTargetType::To, {2, 2, 2}},
                      DoTweenCase{"Yoyo", LoopType::Yoyo, 3, TweenTargetType::To, {2, 1, 2}},
                      DoTweenCase{"YoyoFrom", LoopType::Yoyo, 2, TweenTargetType::From, {1, 2}},
                      DoTweenCase{"Increment", LoopType::Increment, 3, TweenTargetType::To, {2, 3, 4}}),
    [](const ::testing::TestParamInfo<DoTweenCase>& info) { return std::string(info.param.name); });

TEST_F(TweenHostTest, EndlessLoopsRunUntilTheComponentIsDisabled) {
  auto* go = GameObject::Create("spinner");
  DoRotateTween* spin;
  {
    engine::BuildScope scope;
    spin = go->AddComponent<DoRotateTween>();
    spin->duration = 0.5f;
    // Zero means no limit on the number of loops.
    spin->loopAmount = 0;
    spin->loopType = LoopType::Yoyo;
    spin->target = Vector3(0, 0, 90);
    spin->delay = 0.25f;
  }
  Pass(0.25f);  // the first loop's delay
  EXPECT_NEAR(go->transform()->eulerAngles().z, 0.0f, 1e-3f);
  for (int i = 0; i < 40; ++i) Pass(0.25f);
  // The 40 passes cover 10 s. Even if every loop took the full 0.75 s of delay and duration, 13
  // would fit, so the bound does not depend on exact loop timing.
  EXPECT_GT(spin->loopId, 10);
  // Taken before the object is disabled, so that the case itself can still be examined afterwards.
  TweenCaseRef running = spin->tweenCase;
  go->SetActive(false);
  EXPECT_FALSE(running->isActive);
  // The case turns inactive as soon as the object is disabled, but the list's count is checked
  // only after one more pass.
  Pass(0.25f);
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 0);
}

}  // namespace
