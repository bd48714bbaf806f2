// A backend service for tests: answers every Initialize as it is switched (success, or a
// failure with the SDK's kind of text) and records the options of each call. Installed
// for the life of the guard; the service that was installed comes back after it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/BackendService.h"

class TestBackendService final : public engine::BackendService {
 public:
  struct Journal {
    /// While set, every Initialize fails with failureText.
    bool fail = false;
    std::string successText = "statusCode: 200, message: test backend ready";
    std::string failureText = "statusCode: 503, message: test backend unreachable";
    std::vector<engine::BackendOptions> calls;
  };

  explicit TestBackendService(std::shared_ptr<Journal> j) : journal_(std::move(j)) {}

  engine::BackendInitializeResult Initialize(const engine::BackendOptions& options) override {
    journal_->calls.push_back(options);
    if (journal_->fail) return {false, journal_->failureText};
    return {true, journal_->successText};
  }

  struct Installed {
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::unique_ptr<engine::BackendService> previous;
    Installed() { previous = engine::backend_service::Install(std::make_unique<TestBackendService>(journal)); }
    ~Installed() { engine::backend_service::Install(std::move(previous)); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
    Journal* operator->() const { return journal.get(); }
  };

 private:
  std::shared_ptr<Journal> journal_;
};
