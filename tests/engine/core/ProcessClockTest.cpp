// ProcessClock: the time since this process started, read from the kernel's record of the
// process, agrees with a clock started while the test binary's statics were made.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/ProcessClock.h"

namespace {

using Steady = std::chrono::steady_clock;
const Steady::time_point gTestStatics = Steady::now();

double SinceStatics() { return std::chrono::duration<double>(Steady::now() - gTestStatics).count(); }

TEST(ProcessClockTest, CountsFromProcessStartAndAdvancesWithRealTime) {
  const double since = engine::ProcessClock::SecondsSinceStart();
  const double statics = SinceStatics();
  // Start-up before the statics (loading the program and libraries) is short, and the
  // kernel's start is rounded down by at most a clock tick.
  EXPECT_GE(since, statics);
  EXPECT_LT(since - statics, 1.0);

  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const double later = engine::ProcessClock::SecondsSinceStart();
  EXPECT_GE(later - since, 0.029);
  EXPECT_LT(later - since, 1.0);
}

}  // namespace
