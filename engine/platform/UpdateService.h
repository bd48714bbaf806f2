// UpdateService: the store's in-app update service, as a phone's store exposes it: ask
// for the update information (is a newer build available?), start an update (the
// immediate kind: a full-screen flow the player stays in until it ends), follow its
// status, and ask the store to complete (install) a downloaded update.
//
// Every call returns an operation that the asking routine polls once per frame; answers
// are delivered on the main thread. The desktop service answers "no update" (a desktop
// build is updated by its package manager). ScriptedUpdateService is the test double:
// it answers each availability, walks an update through the statuses the test advances it
// through, and can fail every step.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class UpdateAvailability {
  Unknown,
  UpdateNotAvailable,
  UpdateAvailable,
  /// An update the player started earlier is still running.
  DeveloperTriggeredUpdateInProgress,
};

enum class UpdateStatus { Pending, Downloading, Downloaded, Installing, Done, Failed, Canceled };

/// What the store knows about this application's updates.
struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
};

/// How an update runs.
struct AppUpdateOptions {
  /// The immediate (full-screen) flow; false: the flexible one in the background.
  bool immediate = true;
  /// The store may remove asset packs to make room.
  bool allowAssetPackDeletion = false;
  static AppUpdateOptions ImmediateAppUpdateOptions(bool allowAssetPackDeletion) {
    return {true, allowAssetPackDeletion};
  }
};

/// A call in flight: done once the service has answered; error() is empty on success.
class UpdateOperation {
 public:
  bool IsDone() const { return done_; }
  bool Failed() const { return done_ && !error_.empty(); }
  const std::string& error() const { return error_; }
  /// Service side.
  void Finish(std::string error = {}) {
    error_ = std::move(error);
    done_ = true;
  }

 private:
  bool done_ = false;
  std::string error_;
};

class AppUpdateInfoOperation : public UpdateOperation {
 public:
  AppUpdateInfo info;
};

/// A started update: its status moves on until it is Done (installed), Failed or Canceled.
class AppUpdateRequest {
 public:
  UpdateStatus Status() const { return status_; }
  bool IsDone() const {
    return status_ == UpdateStatus::Done || status_ == UpdateStatus::Failed ||
           status_ == UpdateStatus::Canceled;
  }
  /// Service side.
  void SetStatus(UpdateStatus status) { status_ = status; }

 private:
  UpdateStatus status_ = UpdateStatus::Pending;
};

class AppUpdateManager {
 public:
  virtual ~AppUpdateManager() = default;
  virtual std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() = 0;
  /// Starts the update `info` offers; a request that is done at once (Failed) when there
  /// is nothing to start.
  virtual std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info, AppUpdateOptions options) = 0;
  /// Asks the store to install a downloaded update (the application restarts on a phone).
  virtual std::shared_ptr<UpdateOperation> CompleteUpdate() = 0;
};

/// The desktop service: never an update.
class DesktopUpdateManager final : public AppUpdateManager {
 public:
  std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() override;
  std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info, AppUpdateOptions options) override;
  std::shared_ptr<UpdateOperation> CompleteUpdate() override;
};

/// The test double. Answers are given at once (the asking routine sees them at its next
/// poll); an update stays Pending until the test moves it with Advance.
class ScriptedUpdateService final : public AppUpdateManager {
 public:
  UpdateAvailability availability = UpdateAvailability::UpdateNotAvailable;
  /// Non-empty: that step fails with this error.
  std::string infoError;
  std::string completeError;
  /// Whether the info request waits for AnswerInfo instead of answering at once.
  bool holdInfo = false;

  std::shared_ptr<AppUpdateInfoOperation> GetAppUpdateInfo() override;
  std::shared_ptr<AppUpdateRequest> StartUpdate(const AppUpdateInfo& info, AppUpdateOptions options) override;
  std::shared_ptr<UpdateOperation> CompleteUpdate() override;

  /// Answers a held info request.
  void AnswerInfo();
  /// Moves the running update to `status`.
  void Advance(UpdateStatus status);

  int infoRequests = 0;
  int completeRequests = 0;
  std::vector<AppUpdateOptions> startedUpdates;
  std::shared_ptr<AppUpdateRequest> lastUpdate;

 private:
  std::shared_ptr<AppUpdateInfoOperation> heldInfo_;
};

namespace update_service {
/// The installed service (a DesktopUpdateManager made at first use when none is).
AppUpdateManager& Current();
/// Installs a service (tests); null puts the default back.
void Install(std::unique_ptr<AppUpdateManager> service);
}  // namespace update_service

}  // namespace engine
