// LocalBackendService: the desktop's backend service. There is no network behind it: the
// first Initialize succeeds at once with a result text in the SDK's form, naming the
// options it was given; every later Initialize is refused, as an SDK refuses to start twice.
#pragma once

#include <atomic>

#include "engine/platform/BackendService.h"

namespace engine {

class LocalBackendService final : public BackendService {
 public:
  /// Status codes of the answers, as an HTTP-style SDK reports them.
  static constexpr int kReadyStatus = 200;
  static constexpr int kAlreadyInitializedStatus = 409;

  BackendInitializeResult Initialize(const BackendOptions& options) override;

  bool initialized() const { return initialized_.load(std::memory_order_acquire); }

 private:
  // Atomic so that two callers racing on a second thread still see exactly one success.
  std::atomic<bool> initialized_{false};
};

}  // namespace engine
