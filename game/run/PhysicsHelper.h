// PhysicsHelper: the layer numbers and the tag the ball's rules compare against.
#pragma once

#include <string>

class PhysicsHelper {
 public:
  /// Layer index of "Default" (looked up once).
  static int LayerDefault();
  /// Layer index of "Player" (looked up once).
  static int LayerPlayer();
  /// The ball's tag.
  static inline const std::string TagPlayer = "Player";
};
