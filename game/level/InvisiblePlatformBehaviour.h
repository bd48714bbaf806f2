// InvisiblePlatformBehaviour: a see-through run, drawn at alpha 0.2 with a rim. The first
// touch of the run (per activation) lights its columns up from the touched one outward,
// each wave step sooner than the last, and lets them fade back.
#pragma once

#include <memory>
#include <vector>

#include "game/level/Platform.h"

namespace engine {
class Collider2D;
class Material;
class MeshRenderer;
}  // namespace engine

class InvisiblePlatformBehaviour : public Platform {
 public:
  std::shared_ptr<engine::Material> invisiblePlMaterial;
  std::shared_ptr<engine::Material> normalPlMaterial;
  engine::Collider2D* colliderRef = nullptr;
  /// Renderers of the run's columns.
  std::vector<engine::MeshRenderer*, engine::RecyclingAllocator<engine::MeshRenderer*>> allRenderers;  // recycled: reserved by every copy
  engine::RoutineHandle animationActivatorCoroutine;
  bool isAnimationAvailable = true;

  static constexpr float hiddenAlpha = 0.2f;

  void AddPlatformPart(engine::GameObject* platform, bool isItSpawnPlatformPart) override;
  void Awake() override;
  void OnEnable() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  /// Sets a renderer's "_Alpha" through its property block.
  static void SetAlpha(engine::MeshRenderer* renderer, float alpha);

 private:
  engine::Routine RevealWave(int startIndex);
  engine::Routine RevealColumn(engine::MeshRenderer* renderer);
};
