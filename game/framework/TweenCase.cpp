// TweenCase: case operations, the case allocator and the engine's own cases.
#include "game/framework/TweenCase.h"

#include <cstdint>
#include <new>

#include "game/framework/Tween.h"
#include "game/framework/TweenCaseBasics.h"

namespace {

// Size-class free lists for cases (16-byte classes up to 512 bytes). Freed blocks are
// kept for reuse, so once the game has reached its peak number of live cases, starting
// and ending cases costs no heap traffic. Main thread only, like the engine.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 32;

struct FreeBlock {
  FreeBlock* next;
};

FreeBlock* g_free[kClasses + 1] = {};

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* TweenCase::operator new(std::size_t size) {
  std::size_t c = ClassOf(size);
  if (c > kClasses) return ::operator new(size);
  if (FreeBlock* b = g_free[c]) {
    g_free[c] = b->next;
    return b;
  }
  return ::operator new(c * kGranule);
}

void TweenCase::operator delete(void* p, std::size_t size) {
  if (!p) return;
  std::size_t c = ClassOf(size);
  if (c > kClasses) {
    ::operator delete(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = g_free[c];
  g_free[c] = b;
}

void TweenCase::ReserveBlocks(std::size_t size, std::size_t count) {
  const std::size_t c = ClassOf(size);
  if (c > kClasses) return;  // such cases come from the heap directly
  for (std::size_t i = 0; i < count; ++i) operator delete(::operator new(c * kGranule), size);
}

TweenCase::TweenCase()
    : easeFunction(Ease::GetFunction(Ease::Type::Linear)), tableEasing_(easeFunction) {}

TweenCase::~TweenCase() = default;

TweenCase* TweenCase::StartTween() {
  if (listIndex_ >= 0) return this;  // already running in a list
  Tween::AddTween(this, tweenType);
  return this;
}

TweenCase* TweenCase::Kill() {
  if (isKilling) return this;
  isActive = false;
  isKilling = true;
  // A case that never reached a list has nothing to remove.
  if (listIndex_ >= 0) Tween::QueueKill(this);
  return this;
}

TweenCase* TweenCase::Complete() {
  isPaused = false;
  state = 1.0f;
  isCompleted = true;
  return this;
}

TweenCase* TweenCase::Pause() {
  isPaused = true;
  return this;
}

TweenCase* TweenCase::Resume() {
  isPaused = false;
  return this;
}

TweenCase* TweenCase::SetDelay(float d) {
  delay = d;
  currentDelay = 0.0f;
  return this;
}

TweenCase* TweenCase::SetTime(float d) {
  duration = d;
  return this;
}

TweenCase* TweenCase::SetUnscaledMode(bool unscaled) {
  isUnscaled = unscaled;
  return this;
}

TweenCase* TweenCase::SetType(TweenType type) {
  tweenType = type;
  return this;
}

TweenCase* TweenCase::SetEasing(Ease::Type type) {
  easeFunction = Ease::GetFunction(type);
  tableEasing_ = easeFunction;
  int i = static_cast<int>(type);
  easeType_ = i >= 0 && i < Ease::TypeCount ? type : Ease::Type::Linear;
  return this;
}

TweenCase* TweenCase::SetCurveEasing(const engine::AnimationCurve& curve) {
  ownedEasing_ = std::make_unique<CurveEasingFunction>(curve);
  easeFunction = ownedEasing_.get();
  return this;
}

TweenCase* TweenCase::SetCustomEasing(const IEasingFunction* function) {
  easeFunction = function ? function : Ease::GetFunction(Ease::Type::Linear);
  return this;
}

TweenCase* TweenCase::OnComplete(Callback callback) {
  onCompleteCallback.Add(std::move(callback));
  return this;
}

bool KillActive(TweenCase* tweenCase) {
  if (tweenCase && tweenCase->isActive) {
    tweenCase->Kill();
    return true;
  }
  return false;
}

// --- the engine's own cases ---------------------------------------------------------

TweenCase* TweenCaseNextFrame::StartTween() {
  if (listIndex() >= 0) return this;
  resultFrame = framesOffset + Tween::GetList(tweenType).framesCount;
  return TweenCase::StartTween();
}

void TweenCaseNextFrame::Invoke(float) {
  if (resultFrame <= Tween::GetList(static_cast<TweenType>(listIndex())).framesCount) {
    isPaused = false;
    state = 1.0f;
    isCompleted = true;
  }
}
