// SimpleOutline: the two shells and how they follow the ball.
#include "game/framework/SimpleOutline.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"

using namespace engine;

namespace {
std::shared_ptr<Material> gFill, gMask;

Transform* Shell(Transform* parent, const char* name, const std::shared_ptr<Material>& material) {
  GameObject* go = GameObject::Create(name, parent);
  go->layer = RenderLayers::kPlayer;
  go->AddComponent<MeshRenderer>(Mesh::Sphere(), material);
  return go->transform();
}

// The graphics the followed object holds: its first active child, or null.
const Transform* Graphics(const Transform* t) {
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->activeInHierarchy()) return t->GetChild(i);
  return nullptr;
}

// Visible while the followed object is active, has scale and holds active graphics.
bool Shows(const Transform* t) {
  if (!t || !t->gameObject()->activeInHierarchy() || t->lossyScale().x < 0.01f) return false;
  return Graphics(t) != nullptr;
}
}  // namespace

void SimpleOutline::SetMaterials(std::shared_ptr<Material> fillMaterial,
                                 std::shared_ptr<Material> maskMaterial) {
  gFill = std::move(fillMaterial);
  gMask = std::move(maskMaterial);
}
bool SimpleOutline::HasMaterials() { return gFill && gMask; }
const std::shared_ptr<Material>& SimpleOutline::FillMaterial() { return gFill; }
const std::shared_ptr<Material>& SimpleOutline::MaskMaterial() { return gMask; }
void SimpleOutline::ClearMaterials() { gFill.reset(), gMask.reset(); }

SimpleOutline* SimpleOutline::Attach(Transform* followed, float ballRadius) {
  if (!followed || !HasMaterials()) return nullptr;
  GameObject* go = GameObject::Create("BallOutline");
  auto* outline = go->AddComponent<SimpleOutline>();
  outline->target = followed;
  outline->radius = ballRadius;
  outline->fill_ = Shell(go->transform(), "OutlineFill", gFill);
  outline->mask_ = Shell(go->transform(), "OutlineMask", gMask);
  outline->LateUpdate();
  return outline;
}

void SimpleOutline::LateUpdate() {
  Transform* t = target.Get();
  const bool show = Shows(t);
  if (show != visible_) {
    visible_ = show;
    if (fill_) fill_->gameObject()->SetActive(show);
    if (mask_) mask_->gameObject()->SetActive(show);
  }
  if (!show) return;
  // The shells only make the picture (nothing collides with them or reads where they
  // are): a run that never draws leaves them where they are.
  if (const Runtime* rt = Runtime::Current(); rt && !rt->cosmeticEffects()) return;
  // The ball is drawn at its graphics' scale (a skin may draw it smaller or larger than the
  // holder), and the outline hugs what is drawn.
  const float scale = Graphics(t)->lossyScale().x;
  const float r = radius * scale;
  const Vector3 p = t->position();
  // Each shell sits behind the ball along the line of sight, so the ball's face covers it
  // everywhere but at the rim, and is enlarged by its distance so its rim stays even; the
  // fill sits behind the mask the same way.
  Vector3 eye{p.x, p.y, p.z - 20};
  if (Camera* cam = Camera::main()) eye = cam->transform()->position();
  Vector3 away = p - eye;
  const float dist = away.magnitude();
  away = dist > 1e-4f ? away * (1 / dist) : Vector3{0, 0, 1};
  auto place = [&](Transform* shell, float shellRadius, float push) {
    if (!shell) return;
    const float grow = dist > 1e-4f ? (dist + push) / dist : 1;
    shell->SetPosition(p + away * push);
    shell->SetLocalScale(Vector3{2, 2, 2} * (shellRadius * grow));
  };
  const float maskR = r + maskWidth * scale, fillR = r + outlineWidth * scale;
  place(mask_, maskR, 2 * r);
  place(fill_, fillR, 2 * r + 2 * (fillR - r));
}
