// A notification service for tests: records every call, schedules nothing, and can
// refuse the runtime permission. Installed for the life of the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/shell/LocalNotifications.h"

class RecordingNotifications final : public INotificationService {
 public:
  struct Journal {
    bool grantPermission = true;
    /// Without the permission: whether the player has refused it (else never asked).
    bool deniedPermission = false;
    std::vector<std::string> permissionRequests;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    int cancels = 0;
  };

  explicit RecordingNotifications(std::shared_ptr<Journal> j) : journal_(std::move(j)) {}

  /// Installs a recorder and returns its journal; the previous service comes back when
  /// the returned guard goes.
  struct Installed {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::unique_ptr<INotificationService> previous;
    Installed() { previous = LocalNotifications::Install(std::make_unique<RecordingNotifications>(journal)); }
    ~Installed() { LocalNotifications::Install(std::move(previous)); }
    Journal* operator->() const { return journal.get(); }
  };

  bool HasPermission(const std::string&) override { return journal_->grantPermission; }
  NotificationPermissionStatus PermissionStatus(const std::string&) override {
    if (journal_->grantPermission) return NotificationPermissionStatus::Granted;
    return journal_->deniedPermission ? NotificationPermissionStatus::Denied
                                      : NotificationPermissionStatus::NotRequested;
  }
  void RequestPermission(const std::string& p) override { journal_->permissionRequests.push_back(p); }
  void RegisterChannel(const NotificationChannel& c) override { journal_->channels.push_back(c); }
  void CancelAllScheduled() override { ++journal_->cancels; }
  void Schedule(const ScheduledNotification& n) override { journal_->scheduled.push_back(n); }

 private:
  std::shared_ptr<Journal> journal_;
};
