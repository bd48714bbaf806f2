// The cloud directory's files when a read fails for a reason that is not the file's
// content (here: the process is out of file descriptors for a moment). Such a file is
// not damaged: it must stay where it is, and nothing may be begun anew over it. Only a
// file whose content is bad is put aside, and each one put aside keeps a name of its own.
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopCloudFiles.h"

namespace {

namespace fs = std::filesystem;
using engine::cloudfiles::AccountRead;
using engine::cloudfiles::CloudFiles;

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

/// While it lives, the process can open no file: the soft limit is brought down to the
/// descriptors open now and the free ones below it are filled.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 2;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (dirent* e = readdir(d)) highest = std::max(highest, std::atoi(e->d_name));
      closedir(d);
    }
    rlimit lower = saved_;
    lower.rlim_cur = rlim_t(highest + 1);
    setrlimit(RLIMIT_NOFILE, &lower);
    for (int fd; (fd = dup(2)) >= 0;) filler_.push_back(fd);
    ok_ = errno == EMFILE;
  }
  ~NoFreeDescriptors() {
    for (int fd : filler_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_{};
  std::vector<int> filler_;
  bool ok_ = false;
};

struct CloudFilesReadErrorTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("pogo-cloudfiles-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  CloudFilesReadErrorTest() { fs::remove_all(dir); }
  ~CloudFilesReadErrorTest() override { fs::remove_all(dir); }
};

TEST_F(CloudFilesReadErrorTest, AFileThatCantBeOpenedForAMomentIsLeftAsItIsAndNothingIsBegunOverIt) {
  engine::LogCapture quiet;
  CloudFiles device(dir.string()), other(dir.string());
  { CloudFiles::Lock lock(device); }  // makes the directory and opens the lock
  ASSERT_TRUE(device.WriteAccount({"p1", "Ann"}, "2026-12-24T20:00:00Z"));
  ASSERT_TRUE(device.ReportScore("board", "p1", "Ann", 5, Now()));
  ASSERT_TRUE(device.ReportProgress("ach", "p1", 100, Now()));
  // Another device changes both files, so this one has to read them again.
  ASSERT_TRUE(other.ReportScore("board", "p2", "Bo", 9, Now()));
  ASSERT_TRUE(other.ReportProgress("ach", "p2", 100, Now()));
  const std::string account = FileText(dir / "account.json");

  {
    NoFreeDescriptors full;
    ASSERT_TRUE(full.ok());
    engine::PlayerAccount read;
    EXPECT_EQ(device.ReadAccount(read), AccountRead::Unreadable);
    EXPECT_FALSE(device.ReportScore("board", "p1", "Ann", 7, Now()));
    EXPECT_FALSE(device.ReportProgress("ach2", "p1", 100, Now()));
  }
  EXPECT_TRUE(quiet.Contains(engine::LogLevel::Error, "account.json"));
  for (const char* name : {"account.json", "leaderboards.json", "achievements.json"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(dir / name));
    EXPECT_FALSE(fs::exists(dir / (std::string(name) + ".bad")));
  }
  EXPECT_EQ(FileText(dir / "account.json"), account);

  // Once files open again, everything both devices reported is there.
  engine::PlayerAccount read;
  EXPECT_EQ(device.ReadAccount(read), AccountRead::Found);
  EXPECT_EQ(read.id, "p1");
  std::vector<engine::LeaderboardScores> boards;
  ASSERT_TRUE(device.LoadBoards("p1", boards));
  ASSERT_EQ(boards.size(), 1u);
  EXPECT_EQ(boards[0].entryCount, 2);
  std::vector<engine::AchievementState> mine, theirs;
  ASSERT_TRUE(device.LoadAchievements("p1", mine));
  ASSERT_TRUE(device.LoadAchievements("p2", theirs));
  EXPECT_EQ(mine.size(), 1u);
  EXPECT_EQ(theirs.size(), 1u);
}

TEST_F(CloudFilesReadErrorTest, EveryDamagedFilePutAsideKeepsItsOwnName) {
  engine::LogCapture quiet;
  CloudFiles device(dir.string());
  { CloudFiles::Lock lock(device); }
  const std::string damaged[] = {"first garbage", "second garbage", "third garbage"};
  for (const std::string& text : damaged) {
    std::ofstream(dir / "leaderboards.json", std::ios::binary) << text;
    EXPECT_TRUE(device.ReportScore("board", "p1", "Ann", 5, Now()));
  }
  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("leaderboards.json.bad", 0) == 0) kept.push_back(FileText(e.path()));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first garbage", "second garbage", "third garbage"}));
  EXPECT_EQ(FileText(dir / "leaderboards.json.bad"), "first garbage");
}

TEST_F(CloudFilesReadErrorTest, AReportWhoseWriteFailedIsWrittenWhenItIsMadeAgain) {
  engine::LogCapture quiet;
  CloudFiles device(dir.string());
  { CloudFiles::Lock lock(device); }
  ASSERT_TRUE(device.ReportScore("board", "p1", "Ann", 5, Now()));
  ASSERT_TRUE(device.ReportProgress("ach", "p1", 40, Now()));
  // A directory where the files' temporaries go: the next writes fail.
  for (const char* file : {"leaderboards.json.tmp", "achievements.json.tmp"}) fs::create_directories(dir / file / "x");
  EXPECT_FALSE(device.ReportScore("board", "p1", "Ann", 9, Now()));
  EXPECT_FALSE(device.ReportProgress("ach", "p1", 100, Now()));
  for (const char* file : {"leaderboards.json.tmp", "achievements.json.tmp"}) fs::remove_all(dir / file);
  // The same reports again: the failed ones never reached the files, so they are written now.
  EXPECT_TRUE(device.ReportScore("board", "p1", "Ann", 9, Now()));
  EXPECT_TRUE(device.ReportProgress("ach", "p1", 100, Now()));
  CloudFiles fresh(dir.string());
  std::vector<engine::LeaderboardScores> boards;
  std::vector<engine::AchievementState> states;
  ASSERT_TRUE(fresh.LoadBoards("p1", boards));
  ASSERT_TRUE(fresh.LoadAchievements("p1", states));
  ASSERT_EQ(boards.size(), 1u);
  ASSERT_TRUE(boards[0].player.has_value());
  EXPECT_EQ(boards[0].player->value, 9);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].unlocked);
}

TEST_F(CloudFilesReadErrorTest, AConflictingVersionThatCantBeOpenedForAMomentIsKeptForTheNextOpen) {
  engine::LogCapture quiet;
  CloudFiles device(dir.string()), other(dir.string());
  { CloudFiles::Lock lock(device); }
  const std::vector<uint8_t> base{'b'}, aside{'a'};
  engine::SavedGameMetadata meta;
  ASSERT_EQ(device.Commit("g", 0, {}, base, Now(), meta), engine::SavedGameRequestStatus::Success);
  // The other device commits on the version before: kept aside as the conflicting one.
  ASSERT_EQ(other.Commit("g", 0, {}, aside, Now() + 1000, meta), engine::SavedGameRequestStatus::Success);
  ASSERT_TRUE(fs::exists(dir / "saved_games" / "g~conflict.save"));
  {
    NoFreeDescriptors full;
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(device.Open("g", engine::ConflictResolutionStrategy::UseMostRecentlySaved, meta),
              engine::SavedGameRequestStatus::InternalError);
  }
  EXPECT_TRUE(fs::exists(dir / "saved_games" / "g~conflict.save"));
  ASSERT_EQ(device.Open("g", engine::ConflictResolutionStrategy::UseMostRecentlySaved, meta),
            engine::SavedGameRequestStatus::Success);
  std::vector<uint8_t> data;
  ASSERT_EQ(device.Read("g", data), engine::SavedGameRequestStatus::Success);
  EXPECT_EQ(data, aside);
}

}  // namespace
