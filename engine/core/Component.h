// Component: the base of everything attached to a GameObject.
//
// Lifecycle calls, in the order the runtime makes them:
//   Awake      once, when the component first exists on an object active in the hierarchy
//              (components added while a template or scene is being built get it when the
//              build finishes, so the builder's field values are visible in Awake)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate   while enabled and active (see Runtime for the order)
//   OnDisable  each time it stops being enabled and active, and before OnDestroy
//   OnDestroy  once, when it or its object is destroyed
// The contact calls come after each physics step (engine/physics).
//
// A component that does not override Update, FixedUpdate or LateUpdate costs nothing in
// those passes: the base versions take the component out of the pass the first time
// they are called.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  /// Its object's Transform (null before it is attached); an object keeps its Transform.
  Transform* transform() const { return transform_; }

  /// Enabled flag of the component itself (Transform is always enabled).
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  /// True while enabled and its object is active in the hierarchy.
  bool isActiveAndEnabled() const;

  const ObjectName& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // --- lifecycle -------------------------------------------------------------------
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// The application went to the background (true: a phone's home key, the desktop
  /// window minimised) or came back (false). Sent to every active, enabled component.
  virtual void OnApplicationPause(bool /*pause*/) {}

  // --- contacts (delivered by engine/physics after each step) ------------------------
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}

  // --- routines ----------------------------------------------------------------------
  /// Starts a routine owned by this component: it runs at once up to its first wait and
  /// is stopped when this component is destroyed or its object is deactivated.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  /// Whether Destroy was called on this component or its object.
  bool IsDestroying() const { return destroying_; }

 protected:
  /// Components that can't be disabled (Transform) clear this in their constructor.
  bool canDisable_ = true;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class RoutineScheduler;
  friend class Transform;

  enum PassBits : uint8_t { kFixed = 1, kUpdate = 2, kLate = 4 };
  // Per-pass slot in the runtime's lists; -1 when not listed.
  int passIndex_[3] = {-1, -1, -1};
  uint8_t passMask_ = kFixed | kUpdate | kLate;  // cleared bit: the pass is not overridden

  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // gameObject_'s, kept here: read on every per-frame path
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable has been called without a matching OnDisable
  bool destroying_ = false;
  bool destroyed_ = false;
  std::vector<RoutinePromise*, RecyclingAllocator<RoutinePromise*>> routines_;
};

}  // namespace engine

// Template bodies need GameObject and Transform complete; Transform.h holds them.
#include "engine/core/GameObject.h"
