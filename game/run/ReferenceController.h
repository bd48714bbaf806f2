// ReferenceController: hands shared scene references (the default landing effect and
// trail, the music mixer, the platform materials) to code that can't hold them itself.
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
class AudioMixer;
class GameObject;
class Material;
class ParticleSystem;
}  // namespace engine

class ReferenceController : public engine::Component {
 public:
  static inline ReferenceController* instance = nullptr;

  engine::ParticleSystem* defaultHitEffect = nullptr;
  engine::GameObject* defaultTrailObject = nullptr;
  /// The mixer the music plays through; exposes "lowpassParam" and a "Master" group.
  std::shared_ptr<engine::AudioMixer> musicEffectsMixer;
  std::shared_ptr<engine::Material> normalPlatformMaterial;
  std::shared_ptr<engine::Material> comboPlatformMaterial;
  std::shared_ptr<engine::Material> invisiblePlatformMaterial;
  /// The other shared looks the colour presets write (every user of a kind shares one).
  std::shared_ptr<engine::Material> backgroundPlatformMaterial;
  std::shared_ptr<engine::Material> jumpPlatformMaterial;
  std::shared_ptr<engine::Material> spikedPlatformMaterial;
  std::shared_ptr<engine::Material> powerUpsMaterial;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};
