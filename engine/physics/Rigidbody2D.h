// Rigidbody2D: a 2D body simulated by Box2D. It follows its Transform both ways: after
// each step the body's x, y and rotation about z are written to the Transform (z and the
// other rotation axes are kept), and a Transform moved by code moves the body to it
// (a teleport) before the next step. Colliders on this object and on child objects
// without a body of their own make up its shape.
//
// Units: positions in world units, angles in degrees, angular speeds in degrees per
// second. Forces, impulses and velocities are applied to the centre of mass.
// Deactivating the object takes the body out of the world (Box2D's cheap disable);
// activating it puts it back where its Transform is.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/BodyLink.h"

namespace engine {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };
enum class RigidbodyInterpolation2D { None, Interpolate };
enum class CollisionDetectionMode2D { Discrete, Continuous };

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  // --- set-up ----------------------------------------------------------------------
  RigidbodyType2D bodyType() const { return type_; }
  /// Changing the type ends touches in progress; new ones start in the next step.
  void SetBodyType(RigidbodyType2D type);
  /// A body that is not simulated takes part in nothing: it neither moves nor touches.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool value);
  /// Mass of a dynamic body (1 by default); the shapes only say how it is spread.
  float mass() const { return mass_; }
  void SetMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Linear and angular damping (per second).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool value);
  /// Interpolate: between frames the Transform shows the body between its last two steps.
  RigidbodyInterpolation2D interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation2D mode);
  /// A kinematic body normally touches only dynamic bodies (Box2D's rule). With this set,
  /// a kinematic body whose colliders are all triggers also gets trigger calls with
  /// static and kinematic colliders (a recycling zone that follows the camera, say).
  /// Solid colliders on such a body keep the normal rule.
  bool useFullKinematicContacts() const { return fullKinematic_; }
  void SetUseFullKinematicContacts(bool value);
  /// Continuous: the body is swept against other moving bodies too (fast objects).
  CollisionDetectionMode2D collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode2D mode);

  // --- motion ----------------------------------------------------------------------
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Force mode: a push spread over the next step. Impulse mode: the velocity changes at
  /// once by impulse / mass (with unit mass an impulse of target - velocity makes the
  /// velocity the target).
  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  /// Force mode: a torque over the next step; impulse mode: an angular impulse.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  /// The body's own pose (the Transform may show an interpolated one between steps).
  Vector2 position() const;
  /// Moves body and Transform at once (a teleport; velocity is kept).
  void SetPosition(Vector2 p);
  float rotation() const;
  void SetRotation(float degrees);
  /// Moves the body to p during the next step, sweeping it through what lies between
  /// (it pushes what it meets). Its velocity is restored after that step. Box2D moves a
  /// body at most 2 units per step; farther targets are reached over several steps'
  /// worth of calls, so use SetPosition for jumps.
  void MovePosition(Vector2 p);
  void MoveRotation(float degrees);

  /// Pose between the last two steps at the frame's Time::fixedInterpolation(); the
  /// body's pose when not interpolating.
  Vector2 InterpolatedPosition() const;
  float InterpolatedRotation() const;

  bool IsAwake() const;
  void WakeUp();
  void Sleep();
  /// Colliders that make up the body now.
  int attachedColliderCount() const { return static_cast<int>(colliders_.size()); }
  Vector2 worldCenterOfMass() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void CreateBody();
  /// Applies the mass setting over the mass Box2D computed from the shapes.
  void ApplyMass();
  /// The Box2D type that gives this body's behaviour (see useFullKinematicContacts).
  int EffectiveB2Type() const;
  /// Brings the Box2D body's type and settings in line with EffectiveB2Type.
  void ApplyType();
  void AddCollider(Collider2D* c);
  void RemoveCollider(Collider2D* c);
  bool InWorld() const;

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.0f;
  float gravityScale_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool fullKinematic_ = false;
  RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
  CollisionDetectionMode2D detection_ = CollisionDetectionMode2D::Discrete;
  // Velocity given before the body exists.
  Vector2 pendingVelocity_;
  float pendingAngularVelocity_ = 0;

  // MovePosition / MoveRotation targets for the next step.
  bool hasMoveTarget_ = false, hasRotateTarget_ = false;
  Vector2 moveTarget_;
  float rotateTarget_ = 0;
  int moverSlot_ = -1;
  Vector2 savedVelocity_;
  float savedAngularVelocity_ = 0;

  PhysicsWorld* world_ = nullptr;
  BodyLink link_;
  std::vector<Collider2D*, RecyclingAllocator<Collider2D*>> colliders_;  // recycled: rebuilt per scene
};

}  // namespace engine
