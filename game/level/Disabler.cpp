/*
 * Each physics step moves a trigger zone to the camera's position plus an offset, or to a captured
 * coordinate on a frozen axis. What enters the zone is switched off: a platform through
 * DisablePlatform, anything else by deactivating its object.
 */
#include "game/level/Disabler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/Platform.h"

using namespace engine;

void Disabler::Awake() {
  if (!rigidbodyRef) rigidbodyRef = GetComponent<Rigidbody2D>();
}

void Disabler::SetFreezeX(bool value) {
  freezeX = value;
  if (value) freezeValueX = transform()->position().x;
}

void Disabler::SetFreezeY(bool value) {
  freezeY = value;
  if (value) freezeValueY = transform()->position().y;
}

Vector2 Disabler::TargetPosition() const {
  Vector3 c = cameraTransform ? cameraTransform->position() : Vector3{};
  Vector2 p{c.x + cameraOffset.x, c.y + cameraOffset.y};
  if (freezeX) p.x = freezeValueX;
  if (freezeY) p.y = freezeValueY;
  return p;
}

void Disabler::FixedUpdate() {
  Vector2 p = TargetPosition();
  if (rigidbodyRef) rigidbodyRef->SetPosition(p);
  else transform()->SetPosition({p.x, p.y, transform()->position().z});
}

void Disabler::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  if (!go->activeInHierarchy()) return;
  // The search climbs the parents, so a collider on a child recycles its whole platform; returning
  // here leaves the child's own active flag untouched.
  if (auto* platform = go->GetComponentInParent<Platform>()) {
    if (platform->gameObject()->activeInHierarchy()) platform->DisablePlatform();
    return;
  }
  go->SetActive(false);
}
