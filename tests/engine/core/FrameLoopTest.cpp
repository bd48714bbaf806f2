// Frame loop: the fixed-step accumulator, time scale and the phase order of one frame.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;

namespace {

struct CountFixed : Component {
  int fixed = 0, frames = 0;
  float fixedDelta = 0;
  void FixedUpdate() override {
    ++fixed;
    // Inside FixedUpdate deltaTime() is the fixed step, not the frame's delta; the first test
    // expects 0.02 here.
    fixedDelta = Time::deltaTime();
  }
  void Update() override { ++frames; }
};

struct FrameLoopTest : ::testing::Test {
  FrameLoopTest() : rt(Make()) {}
  static RuntimeOptions Make() {
    RuntimeOptions o;
    auto c = std::make_unique<SteppedClock>(1.0 / 60.0);
    o.clock = std::move(c);
    return o;
  }
  // The cast holds because Make() gives each runtime of this fixture a SteppedClock.
  SteppedClock& clock() { return static_cast<SteppedClock&>(rt.clock()); }
  Runtime rt;
};

TEST_F(FrameLoopTest, SixHundredFramesAtSixtyHertzAreTenSecondsAndFiveHundredSteps) {
  auto* c = GameObject::Create("c")->AddComponent<CountFixed>();
  rt.RunFrames(600);
  EXPECT_EQ(Time::frameCount(), 600u);
  EXPECT_NEAR(Time::time(), 10.0, 1e-9);
  // 10 s / 0.02 s = 500. The total ends right on a step boundary, so rounding in 600 additions of
  // 1/60 must not cost the last step.
  EXPECT_EQ(c->fixed, 500);
  EXPECT_EQ(c->frames, 600);
  EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
}

TEST_F(FrameLoopTest, TimeScaleZeroStopsScaledTimeAndFixedStepsButNotRealTime) {
  auto* c = GameObject::Create("c")->AddComponent<CountFixed>();
  // Six frames are 0.1 s, a whole five steps, so next to nothing is left in the accumulator to
  // shift the count expected after the pause.
  rt.RunFrames(6);
  int before = c->fixed;
  double t = Time::time();
  Time::SetTimeScale(0);
  rt.RunFrames(60);
  EXPECT_EQ(c->fixed, before);
  EXPECT_EQ(Time::time(), t);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_NEAR(Time::unscaledTime(), 66.0 / 60.0, 1e-6);
  EXPECT_EQ(c->frames, 66);  // Update still runs
  Time::SetTimeScale(2);
  rt.RunFrames(3);  // 3 frames of 1/30 s scaled = 0.1 s = 5 steps
  EXPECT_EQ(c->fixed, before + 5);
}

TEST_F(FrameLoopTest, AOneSecondFrameIsCappedAndRunsABoundedNumberOfSteps) {
  auto* c = GameObject::Create("c")->AddComponent<CountFixed>();
  // 1/60 s is shorter than a 0.02 s step, so this frame runs none and its time is carried into the
  // next.
  rt.Frame();
  clock().SetFrameTime(1.0);
  rt.Frame();
  // The frame counts as the maximum delta (1/3 s): 16 steps, the remainder carried over.
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_EQ(c->fixed, 17);  // 1/60 + 1/3 = 0.35 s in all
  // 17 steps use 0.34 s of the 0.35 s, and the 0.01 s left is half a step.
  EXPECT_NEAR(Time::fixedInterpolation(), 0.5f, 1e-3f);

  rt.maxFixedStepsPerFrame = 4;
  // The clock still gives one-second frames, so about 17 steps are due again, but only 4 may run:
  // 17 + 4 = 21.
  rt.Frame();
  EXPECT_EQ(c->fixed, 21);  // capped; the backlog is dropped, not carried into a spiral
  clock().SetFrameTime(1.0 / 60.0);
  rt.Frame();
  // A kept backlog would fill the cap again and reach 25.
  EXPECT_LE(c->fixed, 23);
}

TEST_F(FrameLoopTest, PhaseHooksRunInFrameOrder) {
  std::vector<std::string> order;
  // The hooks are added out of frame order, so the result can only come from their phases. Within
  // FrameEnd, the order value -5 puts "end-early" before the hook with the default.
  rt.AddHook(FramePhase::Render, [&] { order.push_back("render"); });
  rt.AddHook(FramePhase::PhysicsStep, [&] { order.push_back("physics"); });
  rt.AddHook(FramePhase::FixedStepTweens, [&] { order.push_back("fixed-tweens"); });
  rt.AddHook(FramePhase::Input, [&] { order.push_back("input"); });
  rt.AddHook(FramePhase::FrameTweens, [&] { order.push_back("tweens"); });
  rt.AddHook(FramePhase::LateTweens, [&] { order.push_back("late-tweens"); });
  int early = rt.AddHook(FramePhase::FrameEnd, [&] { order.push_back("end-early"); }, -5);
  rt.AddHook(FramePhase::FrameEnd, [&] { order.push_back("end"); });
  // One frame of exactly one fixed step, so each fixed-step hook runs once.
  clock().SetFrameTime(0.02);
  rt.Frame();
  EXPECT_EQ(order, (std::vector<std::string>{"fixed-tweens", "physics", "input", "tweens",
                                             "late-tweens", "render", "end-early", "end"}));
  rt.RemoveHook(early);
  order.clear();
  rt.Frame();
  EXPECT_EQ(order.back(), "end");
  EXPECT_EQ(std::count(order.begin(), order.end(), "end-early"), 0);
}

}  // namespace

namespace {
TEST_F(FrameLoopTest, AHookAddedByARunningHookOfItsPhaseJoinsAfterThePass) {
  std::vector<int> calls;
  // Keeps the first hook from adding another 64 on the second frame.
  bool added = false;
  rt.AddHook(FramePhase::Render, [&] {
    calls.push_back(1);
    if (!added) {
      added = true;
      // Enough new hooks to force the list to grow while the first one runs.
      for (int i = 0; i < 64; ++i) rt.AddHook(FramePhase::Render, [&] { calls.push_back(2); });
    }
  });
  rt.Frame();
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  rt.Frame();
  // The first hook plus the 64 that joined after the previous pass.
  EXPECT_EQ(calls.size(), 65u);
}
}  // namespace
