// GameManager: the game's single manager object; like BackendManager it offers the
// backend service's start-up, which nothing in the game calls today.
#pragma once

#include "game/framework/Singleton.h"
#include "game/run/BackendManager.h"

class GameManager : public Singleton<GameManager> {
 public:
  /// Initialises the backend service and logs the result (see InitializeBackendService).
  bool InitializeBackend() { return InitializeBackendService(); }
};
