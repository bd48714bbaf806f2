// Physics2D: settings forwarded to the current runtime's PhysicsWorld.
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vector2 Physics2D::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  // With no current runtime the getters in this file answer with fixed defaults; this one equals
  // the gravity a new PhysicsWorld starts with.
  return w ? w->gravity() : Vector2(0.0f, -9.81f);
}

void Physics2D::SetGravity(Vector2 g) {
  // With no current world the value is dropped, not kept for a later one.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The world stores which layers do collide, so the flag is inverted here and again in the getter
  // below.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && !w->LayersCollide(layerA, layerB);
}

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->LayerMaskOf(layer) : 0xFFFFFFFFu;
}

int Physics2D::velocityIterations() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->velocityIterations : 8;
}

int Physics2D::positionIterations() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->positionIterations : 3;
}

void Physics2D::SetIterations(int velocity, int position) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) {
    // Zero or negative counts are raised to 1, so each solver phase runs at least once per step.
    w->velocityIterations = std::max(1, velocity);
    w->positionIterations = std::max(1, position);
  }
}

}  // namespace engine
