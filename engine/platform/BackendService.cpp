/*
 * Holds the one backend service the process uses and implements the local one. Installed owns the
 * slot, Current fills it with a LocalBackendService when it is empty, and Install swaps its
 * content.
 */
#include "engine/platform/BackendService.h"

#include <fmt/format.h>

#include "engine/platform/LocalBackendService.h"

namespace engine {

namespace {

const char* OnOff(bool value) { return value ? "on" : "off"; }

/// The installed service; made (the local one) on first use and after Install(nullptr).
std::unique_ptr<BackendService>& Installed() {
  static std::unique_ptr<BackendService> service;
  return service;
}

}  // namespace

BackendInitializeResult LocalBackendService::Initialize(const BackendOptions& options) {
  // The atomic exchange lets exactly one call win, even when several threads arrive together;
  // later ones get the failure result.
  if (initialized_.exchange(true, std::memory_order_acq_rel))
    return {false, fmt::format("statusCode: {}, message: local backend is already initialized",
                               kAlreadyInitializedStatus)};
  return {true, fmt::format("statusCode: {}, message: local backend ready (asynchronous polling {}, "
                            "automatic location {})",
                            kReadyStatus, OnOff(options.asynchronousPolling), OnOff(options.automaticLocation))};
}

namespace backend_service {

BackendService& Current() {
  auto& service = Installed();
  if (!service) service = std::make_unique<LocalBackendService>();
  return *service;
}

std::unique_ptr<BackendService> Install(std::unique_ptr<BackendService> service) {
  // Ownership passes to the caller, so references from Current to the old service last only while
  // the caller keeps it.
  std::unique_ptr<BackendService> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

}  // namespace backend_service

}  // namespace engine
