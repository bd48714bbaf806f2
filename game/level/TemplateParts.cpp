// TemplateParts: the shared building blocks of the game's templates.
#include "game/level/TemplateParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"

using namespace engine;

namespace game {

std::shared_ptr<Material> Unlit(Color c, const char* name) {
  auto m = Material::Create(Shader::UnlitColor(), name);
  m->SetMainColor(c);
  return m;
}

std::shared_ptr<Material> Glow(Color c, float alpha, bool fadeUp, const char* name) {
  auto m = Material::Create(Shader::AdditiveTint(), name);
  // The alpha argument replaces the one in c, so a colour's own transparency has no effect on the
  // glow.
  m->SetColor("_TintColor", c.WithAlpha(alpha));
  m->SetFloat("_Fade", fadeUp ? 1.0f : 0.0f);
  return m;
}

// Position, scale and rotation are relative to parent. Callers that pass the same mesh and mat
// pointers share them between parts, so changing that material later shows on all of those parts.
GameObject* Part(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& mat, Vector3 localPos, Vector3 localScale, Vector3 euler) {
  GameObject* go = GameObject::Create(name, parent);
  go->AddComponent<MeshRenderer>(mesh, mat);
  go->transform()->SetLocalPosition(localPos);
  go->transform()->SetLocalScale(localScale);
  // With all three angles zero the rotation is left as the new object has it.
  if (euler.x != 0 || euler.y != 0 || euler.z != 0) go->transform()->SetLocalEulerAngles(euler);
  return go;
}

// Each call adds another collider to go instead of resizing an earlier one, so call it once per
// wanted box.
void TriggerBox(GameObject* go, Vector2 size, Vector2 offset) {
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetIsTrigger(true);
  box->SetSize(size);
  box->SetOffset(offset);
}

}  // namespace game
