// UpdateService: the desktop service, the scripted test double and the installed one.
#include "engine/platform/UpdateService.h"

namespace engine {

// Finished before it is returned, so nothing stays pending for the caller.
std::shared_ptr<AppUpdateInfoOperation> DesktopUpdateManager::GetAppUpdateInfo() {
  auto op = std::make_shared<AppUpdateInfoOperation>();
  op->info.availability = UpdateAvailability::UpdateNotAvailable;
  op->Finish();
  return op;
}

std::shared_ptr<AppUpdateRequest> DesktopUpdateManager::StartUpdate(const AppUpdateInfo&, AppUpdateOptions) {
  auto request = std::make_shared<AppUpdateRequest>();
  request->SetStatus(UpdateStatus::Failed);
  return request;
}

std::shared_ptr<UpdateOperation> DesktopUpdateManager::CompleteUpdate() {
  auto op = std::make_shared<UpdateOperation>();
  op->Finish("no update to complete");
  return op;
}

std::shared_ptr<AppUpdateInfoOperation> ScriptedUpdateService::GetAppUpdateInfo() {
  ++infoRequests;
  auto op = std::make_shared<AppUpdateInfoOperation>();
  // The same object the caller receives, so AnswerInfo can complete it later. A new request
  // replaces one still held, and AnswerInfo then completes only the newer.
  heldInfo_ = op;
  if (!holdInfo) AnswerInfo();
  return op;
}

// Answers with the values of availability and infoError at the time of this call, not of the
// request. A second call does nothing until there is a new request.
void ScriptedUpdateService::AnswerInfo() {
  if (!heldInfo_) return;
  heldInfo_->info.availability = availability;
  heldInfo_->Finish(infoError);
  heldInfo_.reset();
}

std::shared_ptr<AppUpdateRequest> ScriptedUpdateService::StartUpdate(const AppUpdateInfo& info,
                                                                     AppUpdateOptions options) {
  startedUpdates.push_back(options);
  lastUpdate = std::make_shared<AppUpdateRequest>();
  // A refused start is still recorded in startedUpdates and becomes lastUpdate.
  if (info.availability != UpdateAvailability::UpdateAvailable) lastUpdate->SetStatus(UpdateStatus::Failed);
  return lastUpdate;
}

std::shared_ptr<UpdateOperation> ScriptedUpdateService::CompleteUpdate() {
  ++completeRequests;
  auto op = std::make_shared<UpdateOperation>();
  op->Finish(completeError);
  return op;
}

void ScriptedUpdateService::Advance(UpdateStatus status) {
  if (lastUpdate) lastUpdate->SetStatus(status);
}

namespace update_service {
namespace {
std::unique_ptr<AppUpdateManager>& Slot() {
  // Built on first use, so it doesn't depend on the initialisation order of other statics.
  static std::unique_ptr<AppUpdateManager> service;
  return service;
}
}  // namespace

// The reference is valid only until the next Install, which destroys the service it refers to.
// Installing null makes the next call here create a fresh desktop service.
AppUpdateManager& Current() {
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<DesktopUpdateManager>();
  return *slot;
}

void Install(std::unique_ptr<AppUpdateManager> service) { Slot() = std::move(service); }
}  // namespace update_service

}  // namespace engine
