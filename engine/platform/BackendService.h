// BackendService: a game-backend service's SDK behind one small interface: initialise it
// once, with its options, and hear whether that worked and the SDK's result text. The
// desktop has a local implementation (LocalBackendService); tests use a double that can
// fail.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct BackendOptions {
  /// The SDK's answers are collected by polling instead of arriving on its own threads.
  bool asynchronousPolling = true;
  /// The SDK finds the player's region itself.
  bool automaticLocation = true;
};

struct BackendInitializeResult {
  bool success = false;
  /// The SDK's description of the result ("statusCode: ..., message: ...").
  std::string text;
};

class BackendService {
 public:
  virtual ~BackendService() = default;
  virtual BackendInitializeResult Initialize(const BackendOptions& options) = 0;
};

namespace backend_service {
/// The installed service (the local one until another is installed).
BackendService& Current();
/// Replaces it (null: back to the local one); returns the previous one.
std::unique_ptr<BackendService> Install(std::unique_ptr<BackendService> service);
}  // namespace backend_service

}  // namespace engine
