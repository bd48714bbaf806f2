// GameTuning: the "tuning" asset, the ball's physics and the run's forces.
//
//   { "gravity": { "value": -30.0, "reason": "..." },
//     "platformHitForce": { "value": [4.6, 13.0], "reason": "..." }, ... }
//
// Each entry is optional (the defaults below are the shipped values); an entry present
// without a "value", or with one of the wrong type or outside its limits, rejects the
// asset with file, line and reason.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace engine { class JsonReader; }

struct GameTuning {
  float gravity = -30;
  engine::Vector2 platformHitForce{4.6f, 13.0f};
  engine::Vector2 jumpPlatfromForce{6.0f, 18.0f};
  float tapForceY = 22;
  float minJumpDelay = 0.1f;
  float ballRadius = 0.5f;
  float ballLinearDrag = 0;
  float ballAngularDrag = 0.5f;
  float ballFriction = 0;
  float ballBounciness = 0;
  int minDistanceForRevive = 20;

  /// Reads the asset's JSON into out; false (reason in the reader) when a value is rejected.
  static bool FromJson(const nlohmann::json& asset, GameTuning& out, engine::JsonReader& reader);
};
