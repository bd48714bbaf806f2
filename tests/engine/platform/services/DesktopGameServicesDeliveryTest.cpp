// The desktop game services' hand-over from the worker to the main thread: what the worker
// finds out about the cloud files is logged on the main thread with the completion it
// belongs to, and every sign-in asked for hears its answer, however many wait on the one
// question to the player. Runs under ThreadSanitizer too (label tsan).
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopGameServices.h"
#include "tests/support/FakeGameServices.h"

namespace {

namespace fs = std::filesystem;
using engine::ConflictResolutionStrategy;
using engine::DataSource;
using engine::SavedGameMetadata;
using engine::SignInStatus;
using Status = engine::SavedGameRequestStatus;

class DesktopGameServicesDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pogo-gs-delivery-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override {
    engine::game_services::SetScreens(nullptr);
    fs::remove_all(dir_);
  }

  std::unique_ptr<engine::DesktopGameServices> Make(std::string autoName, bool nextFrame) {
    engine::DesktopGameServicesOptions o;
    o.cloudDirectory = dir_;
    o.autoPlayerName = std::move(autoName);
    o.deliverOnNextFrame = nextFrame;
    return std::make_unique<engine::DesktopGameServices>(std::move(o));
  }

  fs::path dir_;
};

TEST_F(DesktopGameServicesDeliveryTest, TheWorkersFindingsAreLoggedOnTheMainThreadWithTheirCompletion) {
  // Completions as the worker finishes them: nothing holds the worker back to the poll.
  auto s = Make("Player", false);
  std::optional<SignInStatus> signedIn;
  engine::LogCapture log;
  s->ManuallyAuthenticate([&](SignInStatus st) { signedIn = st; });
  for (int i = 0; i < 2000 && !signedIn; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s->Poll();
  }
  ASSERT_EQ(signedIn, SignInStatus::Success);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "made the account of \"Player\""));

  // A saved game torn to garbage: the worker reports it, the open fails.
  fs::create_directories(dir_ / "saved_games");
  std::ofstream(dir_ / "saved_games" / "save_data_v1.save", std::ios::binary) << "no metadata line";
  log.Clear();
  std::optional<Status> opened;
  s->OpenWithAutomaticConflictResolution("save_data_v1", DataSource::ReadCacheOrNetwork,
                                         ConflictResolutionStrategy::UseLastKnownGood,
                                         [&](Status st, const SavedGameMetadata&) {
                                           opened = st;
                                           // The line is there when the completion runs.
                                           EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no metadata line"));
                                         });
  // Long enough for the worker to have read the file; until the poll, the main thread's
  // log is untouched (the capture is main-thread state; the worker never writes to it).
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().message;
  for (int i = 0; i < 2000 && !opened; ++i) {
    s->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(opened, Status::InternalError);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(DesktopGameServicesDeliveryTest, SignInsAskedWhileThePlayerIsBeingAskedAllHearTheAnswer) {
  struct Case {
    std::optional<std::string> answer;
    SignInStatus expected;
  } cases[] = {{std::string("Ann"), SignInStatus::Success}, {std::nullopt, SignInStatus::Canceled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancelled)"));
    fs::remove_all(dir_);
    gstest::RecordingScreens screens;
    screens.holdAnswer = true;
    engine::game_services::SetScreens(&screens);
    auto s = Make("", true);
    std::vector<SignInStatus> first, second;
    s->ManuallyAuthenticate([&](SignInStatus st) { first.push_back(st); });
    s->Poll();
    ASSERT_EQ(screens.asks, 1);
    // The player is still looking at the dialog when a second sign-in is asked for.
    s->ManuallyAuthenticate([&](SignInStatus st) { second.push_back(st); });
    for (int i = 0; i < 3; ++i) s->Poll();
    EXPECT_EQ(screens.asks, 1) << "one dialog for both";
    ASSERT_TRUE(screens.pendingAnswer);
    screens.pendingAnswer(c.answer);
    EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(first, std::vector<SignInStatus>{c.expected});
    EXPECT_EQ(second, std::vector<SignInStatus>{c.expected});
    EXPECT_EQ(s->IsAuthenticated(), c.answer.has_value());
    if (c.answer) {
      EXPECT_EQ(s->Player()->name, *c.answer);
    }
    engine::game_services::SetScreens(nullptr);
  }
}

}  // namespace
