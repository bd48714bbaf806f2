// BackendManager: the scene object that starts the game-backend service
// (engine/platform/BackendService.h). Nothing in the game calls it today; a build that
// wants the backend calls InitializeBackend() once, from a scene object of its choice.
#pragma once

#include "engine/core/Component.h"
#include "engine/platform/BackendService.h"

/// The options the managers start the backend with: polling on, automatic location on.
engine::BackendOptions BackendInitializeOptions();

/// Initialises the installed backend service with BackendInitializeOptions() and logs
/// the outcome: "초기화 성공 : " + the SDK's text on success (information), "초기화 실패 : "
/// + the text on failure (error). Returns whether it succeeded.
bool InitializeBackendService();

class BackendManager : public engine::Component {
 public:
  /// Initialises the backend service and logs the result (see InitializeBackendService).
  bool InitializeBackend() { return InitializeBackendService(); }
};
