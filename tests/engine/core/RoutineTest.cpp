// Routines: every wait kind and every way a routine stops.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct Host : Component {};

// Records the frame at which each step of a routine ran.
struct Steps {
  std::vector<uint64_t> frames;
  void Mark() { frames.push_back(Time::frameCount()); }
};

struct RoutineTest : ::testing::Test {
  Runtime rt;  // stepped clock, 1/60 s frames
  Host* host = GameObject::Create("host")->AddComponent<Host>();
};

Routine Waits(Steps& s) {
  s.Mark();                           // frame 1 (started in frame 1)
  co_await NextFrame();
  s.Mark();                           // 2
  co_await WaitForSeconds(0.09f);     // t = 2/60 -> resumes at the first t >= 0.1233
  s.Mark();                           // 8
  co_await WaitForSecondsRealtime(0.04f);  // 8/60 + 0.04 -> frame 11
  s.Mark();                           // 11
  co_await WaitForEndOfFrame();
  s.Mark();                           // 11 again: end of the same frame
  co_await WaitForFixedUpdate();
  s.Mark();                           // the next fixed step, in frame 12
}

TEST_F(RoutineTest, EachWaitResumesAtTheExpectedFrame) {
  Steps s;
  rt.Frame();
  host->StartRoutine(Waits(s));
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{1}));
  rt.RunFrames(12);
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{1, 2, 8, 11, 11, 12}));
  EXPECT_EQ(Routines::Count(), 0);
}

Routine Conditions(Steps& s, const bool& flag, int& counter) {
  co_await WaitUntil([&] { return flag; });
  s.Mark();
  co_await WaitWhile([&] { return ++counter < 3; });
  s.Mark();
}

TEST_F(RoutineTest, UntilAndWhileAreCheckedOncePerFrame) {
  Steps s;
  bool flag = false;
  int counter = 0;
  host->StartRoutine(Conditions(s, flag, counter));
  rt.RunFrames(5);
  EXPECT_TRUE(s.frames.empty());
  flag = true;
  rt.Frame();  // frame 6
  rt.RunFrames(5);
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{6, 9}));
  EXPECT_EQ(counter, 3);
}

Routine Inner(Steps& s, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  s.Mark();
}
Routine Outer(Steps& s) {
  co_await Inner(s, 3);
  s.Mark();           // right after the inner routine, in the same frame
  co_await Inner(s, 0);  // finishes at once: no wait at all
  s.Mark();
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAndContinuesWhenItEnds) {
  Steps s;
  rt.Frame();
  host->StartRoutine(Outer(s));
  rt.RunFrames(4);
  EXPECT_EQ(s.frames, (std::vector<uint64_t>{4, 4, 4, 4}));
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}
Routine WaitFor(RoutineHandle other, bool& done) {
  co_await WaitForRoutine(other);
  done = true;
}

TEST_F(RoutineTest, StoppedByHandleAllRoutinesDestroyOrDeactivation) {
  int a = 0, b = 0, c = 0, d = 0;
  RoutineHandle ha = host->StartRoutine(Forever(a));
  host->StartRoutine(Forever(b));
  bool waiterDone = false;
  Routines::StartPersistent(WaitFor(ha, waiterDone));
  rt.RunFrames(2);
  host->StopRoutine(ha);
  EXPECT_FALSE(ha);
  rt.RunFrames(2);
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(waiterDone);  // waiting on a stopped routine ends the wait
  EXPECT_EQ(b, 5);

  host->StopAllRoutines();
  rt.RunFrames(2);
  EXPECT_EQ(b, 5);

  // Deactivating the owner's object stops its routines; reactivating doesn't restart them.
  host->StartRoutine(Forever(c));
  host->gameObject()->SetActive(false);
  host->gameObject()->SetActive(true);
  rt.RunFrames(3);
  EXPECT_EQ(c, 1);

  // Destroying the owner stops them too.
  host->StartRoutine(Forever(d));
  GameObject::Destroy(host->gameObject());
  rt.RunFrames(3);
  EXPECT_EQ(d, 2);  // ran at start and in the frame of the destroy
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, InactiveObjectsStartNoRoutineAndPersistentOnesSurviveEverything) {
  int ticks = 0, persistent = 0;
  host->gameObject()->SetActive(false);
  LogCapture log;
  EXPECT_FALSE(host->StartRoutine(Forever(ticks)));
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
  RoutineHandle h = Routines::StartPersistent(Forever(persistent));
  GameObject::Destroy(host->gameObject());
  rt.RunFrames(3);
  EXPECT_EQ(persistent, 4);
  EXPECT_TRUE(Routines::IsRunning(h));
  Routines::Stop(h);
  EXPECT_FALSE(Routines::IsRunning(h));
}

struct Token {
  bool* alive;
  explicit Token(bool* a) : alive(a) { *alive = true; }
  ~Token() { *alive = false; }
};
Routine HoldsToken(bool& alive) {
  Token t(&alive);
  co_await WaitForSeconds(100);
}

TEST_F(RoutineTest, StoppingReleasesTheRoutinesLocals) {
  bool alive = false;
  RoutineHandle h = host->StartRoutine(HoldsToken(alive));
  EXPECT_TRUE(alive);
  host->StopRoutine(h);
  rt.Frame();
  EXPECT_FALSE(alive);
}

Routine SelfStop(Host* host, int& after) {
  co_await NextFrame();
  host->StopAllRoutines();  // stopping itself from inside
  co_await NextFrame();
  ++after;
}

TEST_F(RoutineTest, ARoutineCanStopItselfFromInside) {
  int after = 0;
  host->StartRoutine(SelfStop(host, after));
  rt.RunFrames(4);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, ScaledWaitsStallAtTimeScaleZeroAndRealtimeWaitsDoNot) {
  Steps scaled, real;
  auto scaledWait = [](Steps& s) -> Routine {
    co_await WaitForSeconds(0.05f);
    s.Mark();
  };
  auto realWait = [](Steps& s) -> Routine {
    co_await WaitForSecondsRealtime(0.04f);  // 8/60 + 0.04 -> frame 11
    s.Mark();
  };
  Time::SetTimeScale(0);
  host->StartRoutine(scaledWait(scaled));
  host->StartRoutine(realWait(real));
  rt.RunFrames(10);
  EXPECT_TRUE(scaled.frames.empty());
  EXPECT_EQ(real.frames.size(), 1u);
  Time::SetTimeScale(1);
  rt.RunFrames(4);
  EXPECT_EQ(scaled.frames.size(), 1u);
}

}  // namespace
