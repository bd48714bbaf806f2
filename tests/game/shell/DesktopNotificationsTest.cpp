// Desktop notifications: the user-timer commands are started as argument lists (a title
// full of shell syntax arrives as one literal argument), run one after another off the
// caller's thread, are reaped, and a failing program is logged, not fatal. The programs
// are stand-ins on a private PATH: nothing is really scheduled.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/shell/DesktopNotificationService.h"

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

struct DesktopNotificationsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("pogo-notify-" + std::to_string(::getpid()));
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";

  DesktopNotificationsTest() {
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    // Each stand-in writes its arguments, one per line, to <name>.args.
    for (const char* name : {"systemd-run", "systemctl"}) {
      std::ofstream script(dir / "bin" / name);
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << (dir / name).string()
             << ".args'\necho called >> '" << (dir / "calls").string() << "'\n";
      script.close();
      fs::permissions(dir / "bin" / name, fs::perms::owner_all);
    }
    setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
  ~DesktopNotificationsTest() override {
    setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(dir);
  }
  std::vector<std::string> Lines(const std::string& file) const {
    std::ifstream in(dir / file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  static bool NoChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
  }
};

TEST_F(DesktopNotificationsTest, CancelThenScheduleRunInOrderWithTheArgumentsIntact) {
  const auto now = std::chrono::system_clock::now();
  const std::string title = "Energy's full; $(touch pwned) `id` \"quoted\"";
  {
    DesktopNotificationService service;
    service.CancelAllScheduled();
    service.Schedule({"notify_channel_01", title, "Come back & play", now + 729200ms});
    ASSERT_TRUE(service.WaitIdle(5s));
  }
  EXPECT_EQ(Lines("systemctl.args"), (std::vector<std::string>{"--user", "stop", "pogovale-full-energy.timer"}));
  const std::vector<std::string> args = Lines("systemd-run.args");
  ASSERT_GE(args.size(), 6u);
  EXPECT_EQ(args[0], "--user");
  // Rounded up to whole seconds (the wait starts a little after `now`, never before).
  const std::vector<std::string> expected = DesktopNotificationService::ScheduleCommand(
      {"notify_channel_01", title, "Come back & play", now + 729200ms}, now);
  EXPECT_EQ(args, std::vector<std::string>(expected.begin() + 1, expected.end()));
  EXPECT_NE(std::find(args.begin(), args.end(), "--on-active=730s"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "--unit=pogovale-full-energy"), args.end());
  EXPECT_NE(std::find(args.begin(), args.end(), "--timer-property=AccuracySec=1s"), args.end());
  EXPECT_EQ(args[args.size() - 2], title);
  EXPECT_EQ(args.back(), "Come back & play");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_EQ(Lines("calls").size(), 2u);  // cancel first, then schedule
  EXPECT_TRUE(NoChildLeft());
}

TEST_F(DesktopNotificationsTest, AFailingOrMissingProgramIsLoggedAndTheGameGoesOn) {
  std::ofstream(dir / "bin" / "systemd-run") << "#!/bin/sh\nexit 1\n";
  std::ofstream(dir / "bin" / "systemctl") << "#!/bin/sh\nexit 5\n";  // not loaded: nothing to cancel
  LogCapture log;
  DesktopNotificationService service;
  service.CancelAllScheduled();
  service.Schedule({"c", "t", "x", std::chrono::system_clock::now() + 60s});
  ASSERT_TRUE(service.WaitIdle(5s));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Notifications]: systemd-run ended with exit code 1"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  fs::remove(dir / "bin" / "systemd-run");
  setenv("PATH", (dir / "bin").string().c_str(), 1);
  service.Schedule({"c", "t", "x", std::chrono::system_clock::now() + 60s});
  ASSERT_TRUE(service.WaitIdle(5s));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Notifications]: could not start systemd-run"));
  EXPECT_TRUE(NoChildLeft());
}

}  // namespace
