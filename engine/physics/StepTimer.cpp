// StepTimer: our definition of Box2D's profiling timer (b2Timer), which b2World::Step uses
// to fill b2World::GetProfile() on every step and island whether or not anyone reads it.
//
// The installed Box2D has no switch for that profiling and reads the wall clock a few
// times per island of every step; in a long headless run that is a tenth of the time.
// Box2D calls its timer through the dynamic symbol table, so the definitions here take
// the place of the library's for the whole process. With step profiling off (the default)
// a timer reads 0 ms and touches no clock; with it on, it measures as the library's does
// (monotonic clock, milliseconds).
#include <box2d/b2_timer.h>

#include <ctime>

#include "engine/physics/PhysicsWorld.h"

namespace {
bool gStepProfiling = false;

struct timespec Now() {
  struct timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts;
}
}  // namespace

namespace engine {
void PhysicsWorld::SetStepProfiling(bool on) { gStepProfiling = on; }
bool PhysicsWorld::StepProfiling() { return gStepProfiling; }
}  // namespace engine

b2Timer::b2Timer() { Reset(); }

void b2Timer::Reset() {
  if (!gStepProfiling) {
    m_start_sec = m_start_usec = 0;
    return;
  }
  const struct timespec ts = Now();
  m_start_sec = static_cast<unsigned long long>(ts.tv_sec);
  m_start_usec = static_cast<unsigned long long>(ts.tv_nsec / 1000);
}

float b2Timer::GetMilliseconds() const {
  if (!gStepProfiling || (m_start_sec == 0 && m_start_usec == 0)) return 0.0f;
  const struct timespec ts = Now();
  const long long usec = (static_cast<long long>(ts.tv_sec) - static_cast<long long>(m_start_sec)) * 1000000LL +
                         (static_cast<long long>(ts.tv_nsec / 1000) - static_cast<long long>(m_start_usec));
  return 0.001f * static_cast<float>(usec);
}
