// TweenCase: one value animation, delayed call or deferred call run by the tween engine.
//
// A case knows its duration, delay, easing and progress (`state`, 0 to 1). The engine
// advances it in one of three lists (TweenType) and, each pass, calls Invoke to write the
// animated value; when the progress reaches 1 it calls DefaultComplete (the exact final
// value), then the completion callbacks in the order added, then kills the case.
// Killing is deferred: a killed case stays in its slot until the end of its list's next
// pass and never calls its callbacks.
//
// Lifetime: cases are reference counted. The engine holds a reference while the case is
// in a list; keep a TweenCaseRef to look at or kill a case after it may have ended. The
// pointers returned by the start functions are valid at least until the end of the
// current pass of the case's list.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/framework/CallbackList.h"
#include "game/framework/Ease.h"
#include "game/framework/RefCounted.h"

/// Which list of the engine a case runs in.
enum class TweenType : int {
  Update = 0,       // advanced once per frame, after Update and routines
  FixedUpdate = 1,  // advanced once per fixed physics step
  LateUpdate = 2,   // advanced once per frame, after LateUpdate
};

class TweenCase : public RefCounted {
 public:
  using Callback = std::function<void()>;

  TweenCase();
  ~TweenCase() override;

  int activeId = -1;  // slot in its list; -1 when not in a list
  TweenType tweenType = TweenType::Update;
  float duration = 0;
  float delay = 0;
  float currentDelay = 0;  // seconds of delay waited so far
  float state = 0;         // progress, 0 to 1
  bool isActive = false;
  bool isPaused = false;
  bool isUnscaled = false;
  bool isCompleted = false;
  bool isKilling = false;
  const IEasingFunction* easeFunction;
  CallbackList onCompleteCallback;
  /// The scene object whose existence keeps the case valid (value cases only).
  engine::Handle<engine::GameObject> parentObject;

  /// Registers the case with the engine in the list named by tweenType. A case that is
  /// already in a list is left where it is.
  virtual TweenCase* StartTween();
  /// False once the target is gone; the engine then kills the case without a final value.
  virtual bool Validate() = 0;
  /// Applies the value for the current state.
  virtual void Invoke(float deltaTime) = 0;
  /// Applies the final value.
  virtual void DefaultComplete() = 0;

  /// Stops the case: no final value, no callbacks; removed at the end of its list's pass.
  TweenCase* Kill();
  /// Jumps to the end: the final value and callbacks follow at the next pass of its list.
  TweenCase* Complete();
  TweenCase* Pause();
  TweenCase* Resume();

  /// Sets the delay and restarts the wait.
  TweenCase* SetDelay(float delay);
  TweenCase* SetTime(float duration);
  TweenCase* SetUnscaledMode(bool isUnscaled);
  /// Chooses the list; has no effect on a case that is already running in a list.
  TweenCase* SetType(TweenType tweenType);
  TweenCase* SetEasing(Ease::Type type);
  /// Eases by a designer curve (copied), evaluated at p times the time of its last key.
  TweenCase* SetCurveEasing(const engine::AnimationCurve& curve);
  TweenCase* EnableCustomEasing(const engine::AnimationCurve& curve) { return SetCurveEasing(curve); }
  /// Eases by the given function object, which must outlive the case (null: Linear).
  TweenCase* SetCustomEasing(const IEasingFunction* function);
  /// Appends a completion callback.
  TweenCase* OnComplete(Callback callback);

  /// The eased progress for p. Table easings are evaluated directly (no virtual call)
  /// while easeFunction is the one SetEasing chose.
  float Interpolate(float p) const {
    return easeFunction == tableEasing_ ? Ease::Evaluate(easeType_, p) : easeFunction->Interpolate(p);
  }

  /// The list that holds the case (0..2), or -1 while it is in none.
  int listIndex() const { return listIndex_; }

  /// Cases come from size-class free lists, so starting cases in steady state does not
  /// touch the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);
  /// Adds `count` free blocks for cases of `size` bytes to those lists ahead of use.
  static void ReserveBlocks(std::size_t size, std::size_t count);

 protected:
  /// False for cases without a target, whose Validate is always true: the engine then
  /// skips the call.
  bool needsValidation_ = true;

 private:
  friend class Tween;
  std::unique_ptr<CurveEasingFunction> ownedEasing_;
  const IEasingFunction* tableEasing_;
  Ease::Type easeType_ = Ease::Type::Linear;
  int listIndex_ = -1;  // the list that holds the case, or -1
};

using TweenCaseRef = Ref<TweenCase>;

/// Kills the case if it exists and is active; true when it did.
bool KillActive(TweenCase* tweenCase);
