// DesktopNotificationService: scheduled notifications on a Linux desktop that fire even
// after the game has closed, as a phone's do. Each notification is a transient timer of
// the user's service manager that runs notify-send:
//   systemd-run --user --on-active=<s>s --unit=<unit> --timer-property=AccuracySec=1s ...
//       notify-send -a Pogovale -- <title> <text>
// and cancelling stops that timer (systemctl --user stop <unit>.timer). The programs are
// started with an argument list (posix_spawnp), never through a shell, one after another
// on a worker thread that also reaps them, so the frame never waits and no child is left
// a zombie. Failures are collected there and logged from Poll on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/shell/LocalNotifications.h"

class DesktopNotificationService final : public INotificationService {
 public:
  /// The timer's unit name (one scheduled notification at a time, as the game needs).
  static constexpr const char* kUnitName = "pogovale-full-energy";
  /// How long one program may run before it is killed.
  static constexpr std::chrono::seconds kProgramTimeout{10};

  DesktopNotificationService();
  /// Lets work already queued finish (bounded by kProgramTimeout each), then stops.
  ~DesktopNotificationService() override;

  /// Whether a user service manager looks reachable: a session bus address or the
  /// runtime directory's bus socket, and systemd-run on the PATH.
  static bool Available();

  /// The argument lists the service runs (exposed for tests; nothing is started).
  static std::vector<std::string> ScheduleCommand(const ScheduledNotification& n,
                                                  std::chrono::system_clock::time_point now);
  static std::vector<std::string> CancelCommand();

  bool HasPermission(const std::string&) override { return true; }
  void RequestPermission(const std::string&) override {}
  void RegisterChannel(const NotificationChannel& channel) override;
  void CancelAllScheduled() override;
  void Schedule(const ScheduledNotification& notification) override;
  void Poll() override;
  bool WaitIdle(std::chrono::milliseconds timeout) override;

 private:
  struct Job {
    std::vector<std::string> argv;
    bool cancel = false;  // "not loaded" is no failure for a cancel
  };
  void Enqueue(Job job);
  void WorkerLoop();
  /// Starts the program and waits for it (killed after kProgramTimeout); the outcome for
  /// the log, or empty when it succeeded.
  static std::string RunProgram(const Job& job);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<std::string> messages_;  // failures waiting for Poll
  std::thread worker_;
};
