// Tween: the engine of value animations, delayed calls and deferred calls, and the host
// of routines that must outlive scene changes.
//
// Cases live in three fixed-capacity lists, one per update moment of the frame: the
// per-frame list (after Update and frame routines), the physics-step list (after each
// FixedUpdate) and the late list (after LateUpdate). A full list grows by 50 slots with a
// warning, so passes allocate nothing. Kills are deferred to the end of a list's pass and
// the list is compacted before its next pass or next start, so callbacks may start, kill
// or complete cases freely while a pass runs.
//
// The list state belongs to the running engine::Runtime (one per application, or per
// test) and is reached through the static functions below; the Tween component is the
// object that hosts routines (it lives on the start-up object, which survives scene loads).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/framework/TweenCase.h"
#include "game/framework/TweenCaseCollection.h"

/// One of the engine's three lists.
struct TweenList {
  int framesCount = 0;                // passes so far
  std::vector<TweenCaseRef> tweens;   // the slots; their number is the capacity
  int tweensCount = 0;                // slots in use, live or waiting for removal
  bool hasActiveTweens = false;
  bool requiresActiveReorganization = false;
  int reorganizeFromID = -1;          // lowest slot emptied since the last compaction
  int maxActiveLookupID = -1;         // highest slot in use
  std::vector<TweenCase*> killingTweens;  // killed since the list's last pass
};

class Tween : public engine::Component {
 public:
  /// The first Tween component made; cleared when it is destroyed.
  static Tween* instance;

  void Awake() override;
  void OnDestroy() override;

  /// Allocates the three lists with these capacities and stores the log switch.
  static void Init(int tweensUpdateCount, int tweensFixedUpdateCount, int tweensLateUpdateCount,
                   bool systemLogs);
  /// Registers a case in a list (StartTween calls this).
  static void AddTween(TweenCase* tween, TweenType tweenType);
  /// Pauses / resumes every case of a list.
  static void Pause(TweenType tweenType);
  static void Resume(TweenType tweenType);
  /// Kills every case of a list.
  static void Remove(TweenType tweenType);

  /// Calls callback after `delay` seconds; with delay <= 0 calls it now and returns null.
  static TweenCase* DelayedCall(float delay, std::function<void()> callback,
                                bool unscaledTime = false, TweenType tweenType = TweenType::Update);
  /// Ramps a float over `time` seconds, handing each value to callback.
  static TweenCase* DoFloat(float startValue, float resultValue, float time,
                            std::function<void(float)> callback, float delay = 0,
                            bool unscaledTime = false, TweenType tweenType = TweenType::Update);
  /// Calls callback in the pass of the chosen list `framesOffset` passes from now.
  static TweenCase* NextFrame(std::function<void()> callback, int framesOffset = 1,
                              bool unscaledTime = false,
                              TweenType updateMethod = TweenType::Update);

  /// Opens a new collection: every case started until EndTweenCaseCollection joins it.
  static TweenCaseCollectionRef BeginTweenCaseCollection();
  static void EndTweenCaseCollection();
  static TweenCaseCollection* activeTweenCaseCollection();
  static bool isActiveTweenCaseCollectionEnabled();

  /// Starts a routine on the engine's object (or as a persistent routine when there is no
  /// Tween component) and returns its handle.
  static engine::RoutineHandle InvokeRoutine(engine::Routine routine);
  /// Stops a hosted routine and clears the handle.
  static void StopRoutine(engine::RoutineHandle& handle);

  /// A list's state (for diagnostics and tests).
  static const TweenList& GetList(TweenType tweenType);
  /// Pass counters of the three lists; next-frame calls count on them.
  static int updateFramesCount();
  static int fixedFramesCount();
  static int lateFramesCount();
  static bool systemLogs();

  /// Advances one list by one pass (the frame hooks call this).
  static void RunPass(TweenType tweenType, float deltaTime, float unscaledDeltaTime);

 private:
  friend class TweenCase;
  /// Puts a killed case on its list's killing list.
  static void QueueKill(TweenCase* tween);
};
