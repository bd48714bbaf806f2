// RenderLayers: which object layers are drawn in which pass of a camera.
//
// A camera draws its layers in three passes, in this fixed order, clearing depth between
// them so a later pass is never hidden by an earlier one:
//   1. the scene: "Default" and every layer not named below
//   2. "Player": the ball, always in front of the platforms
//   3. "UI": world objects that must sit over everything (the ball during the booster)
// Layer numbers are the object's GameObject::layer; the physics layer table uses the same
// numbers for these names (engine/physics/Layers.h: 0 "Default", 1 "UI", 2 "Player").
#pragma once

#include <cstdint>

namespace engine {

struct RenderLayers {
  static constexpr int kDefault = 0;
  static constexpr int kUI = 1;
  static constexpr int kPlayer = 2;

  static constexpr int kPassCount = 3;
  /// The pass (0, 1, 2) a layer is drawn in.
  static constexpr int PassOf(int layer) {
    return layer == kPlayer ? 1 : (layer == kUI ? 2 : 0);
  }
  /// Bit of a layer in a camera's culling mask.
  static constexpr uint32_t Bit(int layer) {
    return layer >= 0 && layer < 32 ? (1u << layer) : 0u;
  }
  static constexpr uint32_t kEverything = 0xffffffffu;
};

}  // namespace engine
