// The ads facade's main-thread queue under load: 8 threads post 10,000 callbacks each
// through CallEventInMainThread while the main thread runs frames (the pump is the
// facade's per-frame component). Every callback must run exactly once, on the main
// thread, and each thread's callbacks in the order it posted them. Built and run under
// ThreadSanitizer by `make tsan`, and in the normal build by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "tests/support/ScriptedAdsProvider.h"
#include "tests/support/SteppedRuntime.h"

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 10000;

TEST(AdsMainThreadQueue, EightThreadsPostTenThousandCallbacksEachWhileTheMainThreadPumps) {
  engine::Runtime rt(testutil::Stepped());
  AdsManager::ResetForTests();
  ScriptedAds::Start(ScriptedAds::Settings(), false);  // makes the pump

  const std::thread::id mainThread = std::this_thread::get_id();
  // Touched only by the callbacks: on the main thread, so no lock (ThreadSanitizer would
  // report a callback that ran anywhere else).
  std::vector<int> nextExpected(kThreads, 0);
  int ran = 0, offMainThread = 0, outOfOrder = 0;
  std::atomic<int> postersDone{0};
  std::latch start(kThreads + 1);

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kPerThread; ++i)
        AdsManager::CallEventInMainThread([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          if (nextExpected[size_t(t)] != i) ++outOfOrder;
          nextExpected[size_t(t)] = i + 1;
          ++ran;
        });
      postersDone.fetch_add(1, std::memory_order_release);
    });

  const auto began = std::chrono::steady_clock::now();
  start.arrive_and_wait();
  int frames = 0;
  while (postersDone.load(std::memory_order_acquire) < kThreads || AdsManager::MainThreadEventsCount() > 0) {
    rt.Frame();
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  for (std::thread& p : posters) p.join();
  rt.Frame();  // nothing may be left for a later pump

  EXPECT_EQ(ran, kThreads * kPerThread);
  EXPECT_EQ(offMainThread, 0);
  EXPECT_EQ(outOfOrder, 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(nextExpected[size_t(t)], kPerThread) << "thread " << t;
  std::printf("[ads queue] %d callbacks from %d threads ran in %d frames, %.3f s\n", ran, kThreads, frames, seconds);
  RecordProperty("callbacks", ran);
  RecordProperty("frames", frames);
  AdsManager::ResetForTests();
}

}  // namespace
