// Collider2D: the base of 2D collider shapes. A collider belongs to the nearest
// Rigidbody2D on its object or an ancestor; with none it is a static collider of its own
// (it follows its Transform when code moves it). Colliders on child objects of a body
// are part of that body and keep their place relative to it.
//
// Enabling and disabling the component, or activating and deactivating its object, adds
// and removes it from the simulation; touches in progress end with exit calls.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/Bounds2D.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Fixture;
class b2Shape;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;
struct ShapeBuffer;

/// Where a shape sits on its body: the collider object's pose relative to the body
/// (radians) and the object's world scale.
struct ShapeFrame {
  Vector2 position;
  float angle = 0;
  Vector2 scale{1, 1};
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  /// Centre of the shape in the object's local space (scaled with the object).
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  /// A trigger reports OnTriggerEnter2D/Exit2D and does not push anything.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  /// Friction and bounciness of the surface.
  const PhysicsMaterial2D& sharedMaterial() const { return material_; }
  void SetSharedMaterial(const PhysicsMaterial2D& material);

  /// The Rigidbody2D this collider belongs to, or null for a static collider.
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  /// World-space bounding box of the shape (from the body's pose while simulated,
  /// else from the Transform).
  Bounds2D bounds() const;
  /// Whether the shape is in the simulation now.
  bool inSimulation() const;
  /// Whether this collider touches the other one now (contacts and trigger overlaps).
  bool IsTouching(const Collider2D* other) const;

 protected:
  /// Subclasses call this when their geometry changed; the shape is rebuilt.
  void ShapeChanged();
  /// Fills buf with the shape in body space for the given frame and returns it.
  virtual const b2Shape* BuildShape(ShapeBuffer& buf, const ShapeFrame& frame) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  /// Finds the body this collider belongs to and puts its shape there.
  void Attach();
  /// Takes the shape out of its body (and frees an own static body's fixture).
  void DestroyFixture();
  void CreateFixture();
  ShapeFrame FrameOn(const BodyLink& link) const;
  Rigidbody2D* FindRigidbody() const;

  Vector2 offset_;
  bool isTrigger_ = false;
  PhysicsMaterial2D material_;

  PhysicsWorld* world_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  BodyLink* link_ = nullptr;   // body the fixture is on: ownBody_ or the rigidbody's
  BodyLink ownBody_;           // own static body, used when no rigidbody holds the collider
  Rigidbody2D* rigidbody_ = nullptr;
  ShapeFrame builtFrame_;      // frame the fixture was built with
  bool shapeDirty_ = false;
  int compoundSlot_ = -1;      // slot in the world's list of colliders on child objects
};

}  // namespace engine
