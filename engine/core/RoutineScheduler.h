// RoutineScheduler: the runtime's list of running routines and the passes that resume
// them (engine-internal; components and game code use Component::StartRoutine and
// Routines).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
 public:
  /// Room for the routines a busy scene runs at once, so a burst of them in play (a
  /// platform's reveal wave) doesn't regrow the list.
  RoutineScheduler() { all_.reserve(64); }
  ~RoutineScheduler();

  /// Registers the routine and runs it up to its first wait.
  RoutineHandle Start(Routine routine, Component* owner);
  /// Runs a nested routine for parent; true when the parent must wait for it.
  bool StartNested(std::coroutine_handle<RoutinePromise> child, RoutinePromise& parent);
  void Stop(uint64_t id);
  void StopOwned(Component* owner);
  void StopAll();
  bool IsRunning(uint64_t id) const;
  int Count() const;

  void ResumeFramePass();
  void ResumeFixedPass();
  void ResumeEndOfFramePass();

 private:
  void Register(RoutinePromise* p, Component* owner);
  void Resume(RoutinePromise* p);
  void Finish(RoutinePromise* p);
  void StopPromise(RoutinePromise* p);
  void DetachOwner(RoutinePromise* p);
  void Compact();

  std::vector<RoutinePromise*> all_;
  uint64_t nextId_ = 0;
};

}  // namespace engine
