/*
 * Keeps a trigger zone at the camera's position plus an offset on every physics step, and shifts
 * whatever enters it along x, so the same scenery is used again.
 */
#include "game/level/Looper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

void Looper::Awake() {
  if (!rigidbodyRef) rigidbodyRef = GetComponent<Rigidbody2D>();
}

void Looper::FixedUpdate() {
  Vector3 c = cameraTransform ? cameraTransform->position() : Vector3{};
  Vector2 p{c.x + cameraOffset.x, c.y + cameraOffset.y};
  if (rigidbodyRef) rigidbodyRef->SetPosition(p);
  else transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void Looper::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  // The object that owns the collider's body moves (or the collider's own object).
  Transform* t = other->attachedRigidbody() ? other->attachedRigidbody()->transform() : other->transform();
  Vector3 p = t->position();
  // The shift is relative, so an object entering at x = 12.3 lands at 62.3 and keeps its
  // overshoot.
  t->SetPosition({p.x + loopDistance, p.y, p.z});
}
