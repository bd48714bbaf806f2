// GameLoading: the loading screen between start-up and the game scene. The game scene
// marks it ready to hide once it has started.
#pragma once

class GameLoading {
 public:
  static void MarkAsReadyToHide() { readyToHide = true; }
  static bool IsReadyToHide() { return readyToHide; }
  static inline bool readyToHide = false;
};
