/*
 * Holds the part of a component's life that needs the runtime: switching it on and off, leaving
 * update passes and owning routines. The component keeps the flags, while the current Runtime
 * keeps the lists and makes the callbacks; most methods here do without one by skipping that step.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

Component::~Component() {
  if (Runtime* rt = Runtime::Current()) {
    StopAllRoutines();
    rt->ForgetComponent(this);
  }
}

const ObjectName& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  // A destroyed component ignores the call, so it can't come back to life.
  if (!canDisable_ || enabled_ == value || destroyed_) return;
  enabled_ = value;
  Runtime* rt = Runtime::Current();
  // The flag is stored even when nothing can be called yet; Attach and RefreshActive read it when
  // the object wakes.
  if (!rt || !awoken_ || !gameObject_->activeInHierarchy()) return;
  if (value && !live_) rt->SetComponentLive(this, true);
  if (!value && live_) rt->SetComponentLive(this, false);
}

// The base versions mean "not overridden": take the component out of that pass.
void Component::FixedUpdate() {
  // An override that calls this base version also drops its component out of the pass.
  passMask_ &= static_cast<uint8_t>(~kFixed);
  if (Runtime* rt = Runtime::Current()) rt->RemovePass(this, 0);
}
void Component::Update() {
  passMask_ &= static_cast<uint8_t>(~kUpdate);
  if (Runtime* rt = Runtime::Current()) rt->RemovePass(this, 1);
}
void Component::LateUpdate() {
  passMask_ &= static_cast<uint8_t>(~kLate);
  if (Runtime* rt = Runtime::Current()) rt->RemovePass(this, 2);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Runtime* rt = Runtime::Current();
  if (!routine || !rt) return {};
  if (destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Warning("StartRoutine - '" + (gameObject_ ? gameObject_->name.str() : std::string("?")) +
                 "' is inactive, so the routine was not started");
    return {};
  }
  return rt->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (Runtime* rt = Runtime::Current()) rt->routines().Stop(handle.id);
  // The caller's handle is cleared even when there is no runtime to stop the routine.
  handle = {};
}

void Component::StopAllRoutines() {
  if (routines_.empty()) return;
  if (Runtime* rt = Runtime::Current()) rt->routines().StopOwned(this);
}

}  // namespace engine
