// Box2D's step timer as our physics layer defines it: silent unless step profiling is on.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <chrono>
#include <thread>

#include "engine/physics/PhysicsWorld.h"

namespace {

using engine::PhysicsWorld;

// Restores the process-wide switch whatever the test does.
struct ProfilingGuard {
  bool was = PhysicsWorld::StepProfiling();
  ~ProfilingGuard() { PhysicsWorld::SetStepProfiling(was); }
};

TEST(StepTimer, ReadsTheClockOnlyWithStepProfilingOn) {
  ProfilingGuard guard;
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  world.CreateBody(&def)->CreateFixture(&box, 1.0f);

  PhysicsWorld::SetStepProfiling(false);
  b2Timer quiet;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(quiet.GetMilliseconds(), 0.0f);
  world.Step(0.02f, 8, 3);
  EXPECT_EQ(world.GetProfile().step, 0.0f);
  EXPECT_EQ(world.GetProfile().solve, 0.0f);

  PhysicsWorld::SetStepProfiling(true);
  b2Timer timer;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const float ms = timer.GetMilliseconds();
  EXPECT_GE(ms, 4.5f);
  EXPECT_LT(ms, 2000.0f);
  timer.Reset();
  EXPECT_LT(timer.GetMilliseconds(), ms);
  // A timer started while profiling was off has no start to measure from.
  EXPECT_EQ(quiet.GetMilliseconds(), 0.0f);
}

}  // namespace
