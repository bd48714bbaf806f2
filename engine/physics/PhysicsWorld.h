// PhysicsWorld: the Box2D world of a runtime (a RuntimeService) and the bridge between it
// and the scene objects.
//
// Each fixed step (FramePhase::PhysicsStep, after FixedUpdate):
//   1. bodies whose Transform was moved by code are moved to it (teleports): Rigidbody2Ds
//      are found through Transform::hasChanged, static colliders through the Transform's
//      change observer, so a step does not visit static colliders nobody moved
//   2. MovePosition/MoveRotation targets become velocities for this step
//   3. b2World::Step
//   4. moving bodies write their pose to their Transform
//   5. the contact calls: enter and exit calls recorded during the step, in the order
//      Box2D reported them, then a stay call for every touch that went on
// Nothing is delivered from inside Box2D: its listener only records, so the calls may
// activate, deactivate, move or destroy objects and change velocities. Touches that end
// outside a step (a collider disabled, an object deactivated or destroyed, a body no
// longer simulated) are delivered at once, or after the current call when that happens
// inside a contact call.
//
// A call goes to every component of the collider's object and, when the collider sits on
// a child of its body, of the body's object too, as long as that object is active and
// not being destroyed; components need not be enabled. Each side gets an exit only after
// it got the enter.
//
// Interpolation: from the end of the fixed steps of a frame (FramePhase::Input, order
// -1000) until FramePhase::FrameEnd (order 1000), the Transform of a body with
// interpolation on shows the pose between its last two steps at
// Time::fixedInterpolation(); at FrameEnd its own pose is put back. So Update, LateUpdate
// and the renderer see smooth motion, while FixedUpdate and the contact calls see the
// body's real pose. A Transform moved by code in that time wins: it is not overwritten
// and the body follows it at the next step.
#pragma once

#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BodyLink.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactMap.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public RuntimeService, private Transform::ChangeObserver {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  /// The world of the current runtime (made on first use), or null without a runtime.
  static PhysicsWorld* Current();

  b2World& world() { return *world_; }

  /// One full physics step of dt seconds (the runtime calls it in each fixed step).
  void Step(float dt);
  /// Puts interpolated poses on the Transforms of interpolating bodies.
  void ShowInterpolatedPoses();
  /// Puts the bodies' own poses back on those Transforms.
  void RestoreTruePoses();

  // --- settings (see Physics2D) -------------------------------------------------------
  Vector2 gravity() const;
  void SetGravity(Vector2 g);
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  uint32_t LayerMaskOf(int layer) const;
  int velocityIterations = 8;
  int positionIterations = 3;
  /// Whether Box2D's step profile (b2World::GetProfile) is measured, for every world of the
  /// process. Off by default: the measuring reads the clock several times per island of
  /// every step, and nothing in the game reads it (see StepTimer.cpp).
  static void SetStepProfiling(bool on);
  static bool StepProfiling();

  // --- figures for tests and benchmarks --------------------------------------------------
  uint64_t stepCount() const { return stepCount_; }
  /// Bodies taking part in the simulation now.
  int bodiesInSimulation() const { return static_cast<int>(bodies_.size()) + staticsInWorld_; }
  /// Touches (contacts and trigger overlaps) in progress.
  int touchCount() const { return static_cast<int>(contactIndex_.size()); }

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  class Listener;
  class Filter;

  enum class EventKind : uint8_t { Enter, Exit };
  struct Event {
    EventKind kind;
    int pair;
  };
  /// One touch between two colliders, from Box2D's begin until its exit is delivered.
  struct Pair {
    Collider2D* a = nullptr;  // collider of fixture A
    Collider2D* b = nullptr;  // collider of fixture B
    b2Contact* contact = nullptr;  // null once the touch ended
    bool inUse = false;
    bool trigger = false;
    bool ended = false;
    bool deliveredA = false, deliveredB = false;  // each side got its enter
    uint64_t enterStep = 0;
    int pointCount = 0;
    b2Vec2 normal{0, 0};  // from A toward B
    b2Vec2 points[2];
    float separations[2] = {0, 0};
    b2Vec2 velocityA{0, 0}, velocityB{0, 0};
  };

  // Called by the components.
  void Enter(BodyLink& link);   // the body takes part in the simulation
  void Leave(BodyLink& link);   // it no longer does
  void TypeChanged(BodyLink& link);
  void AddCompound(Collider2D* c);
  void RemoveCompound(Collider2D* c);
  void AddMover(Rigidbody2D* rb);
  void RemoveMover(Rigidbody2D* rb);
  /// Moves the body to its Transform's pose if they differ (a teleport).
  void PullPose(BodyLink& link);
  /// Delivers exits recorded outside a step, unless a delivery is already running.
  void FlushEvents();
  void RefilterLayers(int a, int b);

  // Called by Box2D during a step or a removal: record only.
  void OnBegin(b2Contact* contact);
  void OnEnd(b2Contact* contact);
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) const;

  /// A static collider's Transform changed: its body follows at the next step.
  void TransformChanged(Transform* t) override;
  void SyncTransforms();
  void SyncStatic(BodyLink& link);
  void ApplyMoves(float dt);
  void EndMoves();
  void WriteBack();
  void Dispatch(bool afterStep);
  void DrainEvents();
  void DeliverStays();
  void DeliverEnter(Pair& p);
  void DeliverExit(Pair& p);
  void Capture(Pair& p, b2Contact* contact);
  void MakeCollision(const Pair& p, bool sideA, Collision2D& out) const;
  int AllocPair();
  void FreePair(int index);
  /// Writes a pose to the link's Transform; `turned` says whether the angle may differ
  /// from the one the Transform shows, `turn` is that angle as a turn about z if known.
  void WritePose(BodyLink& link, float x, float y, float angle, bool turned = true,
                 const Quaternion* turn = nullptr);
  /// Sets the link's pose (after a teleport): no interpolation across it.
  static void ResetPose(BodyLink& link, float x, float y, float angle);

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  uint32_t layerMasks_[32];

  // Bodies of Rigidbody2Ds in the simulation, and their Transforms for a tight scan of
  // hasChanged. Static colliders are not scanned: their Transforms tell this world when
  // they change (Transform::changeObserver) and wait in dirty_.
  std::vector<BodyLink*> bodies_;
  std::vector<Transform*> bodyTransforms_;
  int staticsInWorld_ = 0;
  std::vector<BodyLink*> dirty_;
  std::vector<BodyLink*> dirtyNow_;
  std::vector<BodyLink*> moving_;     // non-static bodies in the simulation
  std::vector<Collider2D*> compound_; // colliders on child objects of their body
  std::vector<Rigidbody2D*> movers_;  // bodies with a MovePosition/MoveRotation pending

  std::vector<Pair> pairs_;
  std::vector<int> freePairs_;
  ContactMap contactIndex_;
  std::vector<Event> events_;

  uint64_t stepCount_ = 0;
  bool inStep_ = false;
  bool dispatching_ = false;
};

}  // namespace engine
