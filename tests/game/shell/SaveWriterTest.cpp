// The save writer thread on its own: one write at a time, the later record wins, and a
// queue that never makes the caller wait for a write in progress.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "game/shell/SaveWriter.h"
#include "tests/game/shell/SaveFileFixture.h"

namespace {

struct SaveWriterTest : SaveFileFixture {};

TEST_F(SaveWriterTest, AWaitingWriteIsReplacedByALaterOneAndTheCallerNeverWaits) {
  SaveWriter writer;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> encoded{0};
  std::atomic<int> running{0}, maxRunning{0};
  auto job = [&](int value, bool block) {
    return [&, value, block](std::string& bytes, std::string&) {
      int now = ++running;
      for (int seen = maxRunning; now > seen && !maxRunning.compare_exchange_weak(seen, now);) {}
      if (block) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
      }
      ++encoded;
      bytes = std::to_string(value);
      --running;
      return true;
    };
  };
  writer.SubmitWrite(File(), job(1, true));
  while (running.load() == 0) std::this_thread::yield();  // the first write is under way
  // While the first write is held, later ones queue at once; the last one wins.
  auto start = std::chrono::steady_clock::now();
  for (int v = 2; v <= 50; ++v) writer.SubmitWrite(File(), job(v, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  writer.WaitForWrites();
  EXPECT_EQ(Read(File()), "50");
  EXPECT_EQ(encoded.load(), 2);  // the first (in progress) and the last
  EXPECT_EQ(maxRunning.load(), 1);
  EXPECT_EQ(Read(Backup()), "1");
  EXPECT_TRUE(writer.TakeFailures().empty());
}

// What a job keeps alive is let go once the job has run or was replaced, so the caller can
// refill it; until then Released says no.
TEST_F(SaveWriterTest, AKeptRecordIsReleasedOnlyAfterItsJobRanOrWasReplaced) {
  SaveWriter writer;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<bool> started{false};
  auto blocked = [&](std::string& bytes, std::string&) {
    started = true;
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return release; });
    bytes = "first";
    return true;
  };
  auto first = std::make_shared<int>(1), second = std::make_shared<int>(2), third = std::make_shared<int>(3);
  writer.SubmitWrite(File(), blocked, first);
  while (!started) std::this_thread::yield();
  writer.SubmitWrite(File(), [](std::string& bytes, std::string&) { bytes = "second"; return true; }, second);
  EXPECT_FALSE(writer.Released(first));   // being written
  EXPECT_FALSE(writer.Released(second));  // waiting
  writer.SubmitWrite(File(), [](std::string& bytes, std::string&) { bytes = "third"; return true; }, third);
  EXPECT_TRUE(writer.Released(second));  // replaced by the third before it ran
  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  writer.WaitForWrites();
  EXPECT_TRUE(writer.Released(first));
  EXPECT_TRUE(writer.Released(third));
  EXPECT_EQ(Read(File()), "third");
}

TEST_F(SaveWriterTest, FailuresAreKeptForTheMainThreadAndAskForARetry) {
  SaveWriter writer;
  writer.SubmitWrite(File(), [](std::string&, std::string& error) {
    error = "no record";
    return false;
  });
  writer.WaitForWrites();
  EXPECT_TRUE(writer.RetryWanted(File()));
  EXPECT_FALSE(writer.RetryWanted(Backup()));  // another file
  auto failures = writer.TakeFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("no record"), std::string::npos);
  EXPECT_TRUE(writer.TakeFailures().empty());
  writer.SubmitWrite(File(), [](std::string& bytes, std::string&) {
    bytes = "ok";
    return true;
  });
  writer.WaitForWrites();
  EXPECT_FALSE(writer.RetryWanted(File()));
}

TEST_F(SaveWriterTest, JobsForDifferentFilesAllRunInOrderAndTheDestructorFinishesThem) {
  {
    SaveWriter writer;
    for (int i = 0; i < 20; ++i)
      writer.SubmitWrite((dir / ("f" + std::to_string(i))).string(), [i](std::string& bytes, std::string&) {
        bytes = std::to_string(i);
        return true;
      });
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Read((dir / ("f" + std::to_string(i))).string()), std::to_string(i));
}

}  // namespace
