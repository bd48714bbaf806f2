// LocalNotifications: the platform's scheduled local notifications, behind one small
// interface so the game's energy code does not know which platform it runs on. A phone
// build binds the platform's notification manager; the desktop has a user-timer
// implementation (DesktopNotificationService) and a log-only one, and tests a recording
// double. The implementation is chosen once at start (InstallDefault) or installed by a
// test; until then the log-only one serves.
//
// All calls are made on the main thread. An implementation that does slow work (starting
// processes) does it elsewhere and reports back through Poll.
#pragma once

#include <chrono>
#include <memory>
#include <string>

/// A notification channel: its identifier and the name and description the platform
/// shows in its settings.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  enum class Importance { Default, High } importance = Importance::Default;
};

/// One notification to show at a moment of the wall clock.
struct ScheduledNotification {
  std::string channelId;
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireTime;
};

/// Where the player stands on a runtime permission.
enum class NotificationPermissionStatus { NotRequested, Denied, Granted };

class INotificationService {
 public:
  virtual ~INotificationService() = default;
  /// Whether the runtime permission is granted.
  virtual bool HasPermission(const std::string& permission) = 0;
  /// The permission's status. A platform that can't tell "never asked" from "refused"
  /// reports a permission it lacks as not requested.
  virtual NotificationPermissionStatus PermissionStatus(const std::string& permission) {
    return HasPermission(permission) ? NotificationPermissionStatus::Granted
                                     : NotificationPermissionStatus::NotRequested;
  }
  /// Asks the player for the permission (the answer may come later, or never).
  virtual void RequestPermission(const std::string& permission) = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// Cancels every notification of the application that has not fired yet.
  virtual void CancelAllScheduled() = 0;
  virtual void Schedule(const ScheduledNotification& notification) = 0;
  /// Logs what background work has finished since the last call (main thread).
  virtual void Poll() {}
  /// Waits up to `timeout` for work already asked for (the application is ending);
  /// false when some is still running.
  virtual bool WaitIdle(std::chrono::milliseconds /*timeout*/) { return true; }
};

/// Writes each call to the log and schedules nothing: where no notification service is
/// reachable (no user session, a headless run).
class LogNotificationService final : public INotificationService {
 public:
  bool HasPermission(const std::string&) override { return true; }
  void RequestPermission(const std::string& permission) override;
  void RegisterChannel(const NotificationChannel& channel) override;
  void CancelAllScheduled() override;
  void Schedule(const ScheduledNotification& notification) override;
};

namespace LocalNotifications {

/// The installed implementation (the log-only one until another is installed).
INotificationService& Service();
/// Replaces the implementation (null: back to log-only). Returns the previous one.
std::unique_ptr<INotificationService> Install(std::unique_ptr<INotificationService> service);
/// Chooses the implementation for this run: the desktop user timers when a user session
/// manager is reachable and the run has a window; otherwise log-only. The environment
/// variable POGOVALE_NOTIFICATIONS=log forces log-only. Logs the choice.
void InstallDefault(bool headless);

}  // namespace LocalNotifications
