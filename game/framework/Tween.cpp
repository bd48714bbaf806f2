// Tween: the three case lists of the running engine, their passes, growth, deferred
// removal and compaction, and the routine host.
#include "game/framework/Tween.h"

#include <algorithm>
#include <cfloat>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/framework/TweenCaseBasics.h"

namespace {

constexpr int kGrowStep = 50;
constexpr const char* kListNames[3] = {"update", "fixed", "late"};

// The engine's list state for one runtime. Made on first use; its hooks advance the
// lists at the frame moments of the runtime's loop.
class TweenEngineState final : public engine::RuntimeService {
 public:
  TweenEngineState();
  ~TweenEngineState() override;

  engine::Runtime* runtime = nullptr;
  TweenList lists[3];
  bool inited = false;
  bool systemLogs = false;
  TweenCaseCollectionRef activeCollection;
  bool collectionEnabled = false;
};

TweenEngineState* g_state = nullptr;

TweenEngineState* State() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return nullptr;
  if (g_state && g_state->runtime == rt) return g_state;
  return &rt->Service<TweenEngineState>();
}

TweenEngineState::TweenEngineState() : runtime(engine::Runtime::Current()) {
  g_state = this;
  runtime->AddHook(engine::FramePhase::FixedStepTweens, [] {
    // A fixed step is fixedDeltaTime of game time; in real time it lasts that long
    // divided by the time scale (no fixed steps run while the scale is 0).
    float step = engine::Time::fixedDeltaTime();
    float scale = engine::Time::timeScale();
    Tween::RunPass(TweenType::FixedUpdate, step, scale > 0.0f ? step / scale : step);
  });
  runtime->AddHook(engine::FramePhase::FrameTweens, [] {
    Tween::RunPass(TweenType::Update, engine::Time::deltaTime(),
                   engine::Time::unscaledDeltaTime());
  });
  runtime->AddHook(engine::FramePhase::LateTweens, [] {
    Tween::RunPass(TweenType::LateUpdate, engine::Time::deltaTime(),
                   engine::Time::unscaledDeltaTime());
  });
}

TweenEngineState::~TweenEngineState() {
  activeCollection = nullptr;
  for (auto& list : lists) {
    for (auto& slot : list.tweens)
      if (slot) slot->onCompleteCallback.Clear();
    list.killingTweens.clear();
    list.tweens.clear();
  }
  if (g_state == this) g_state = nullptr;
}

TweenList& ListOf(TweenEngineState& s, int index) { return s.lists[std::clamp(index, 0, 2)]; }

// Moves live cases down over the holes left by removals, keeping their order.
void Reorganize(TweenList& list) {
  if (list.tweensCount == 0) {
    list.reorganizeFromID = -1;
    list.maxActiveLookupID = -1;
  } else if (list.reorganizeFromID == list.maxActiveLookupID) {
    --list.maxActiveLookupID;  // only the top slot was emptied
  } else {
    int write = list.reorganizeFromID;
    for (int i = list.reorganizeFromID + 1; i <= list.maxActiveLookupID; ++i) {
      TweenCaseRef& slot = list.tweens[static_cast<size_t>(i)];
      if (!slot) continue;
      slot->activeId = write;
      list.tweens[static_cast<size_t>(write)] = std::move(slot);
      ++write;
    }
    list.maxActiveLookupID = write - 1;
  }
  list.reorganizeFromID = -1;
  list.requiresActiveReorganization = false;
}

void RemoveCase(TweenList& list, TweenCase* tween) {
  int slot = tween->activeId;
  if (slot < 0 || slot >= static_cast<int>(list.tweens.size()) ||
      list.tweens[static_cast<size_t>(slot)].get() != tween)
    return;
  tween->activeId = -1;
  --list.tweensCount;
  list.hasActiveTweens = list.tweensCount > 0;
  list.requiresActiveReorganization = true;
  if (list.reorganizeFromID == -1 || slot < list.reorganizeFromID) list.reorganizeFromID = slot;
  // A case never runs again once removed; dropping its callbacks releases what they hold
  // (a collection's handler holds the collection).
  tween->onCompleteCallback.Clear();
  list.tweens[static_cast<size_t>(slot)] = nullptr;  // may free the case
}

void Grow(TweenList& list, int index) {
  list.tweens.resize(list.tweens.size() + kGrowStep);
  engine::Log::Warning(fmt::format(
      "[Tween]: The amount of the tweens ({}) was adjusted. Current size - {}. Change the "
      "default amount to prevent performance leak!",
      kListNames[index], list.tweens.size()));
}

const TweenList& EmptyList() {
  static const TweenList empty;
  return empty;
}

}  // namespace

Tween* Tween::instance = nullptr;

void Tween::Awake() {
  if (!instance) instance = this;
}

void Tween::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void Tween::Init(int tweensUpdateCount, int tweensFixedUpdateCount, int tweensLateUpdateCount,
                 bool systemLogs) {
  TweenEngineState* s = State();
  if (!s) {
    engine::Log::Error("[Tween]: Init needs a running engine runtime.");
    return;
  }
  if (s->inited) {
    engine::Log::Warning("[Tween]: The tween engine is already initialised!");
    return;
  }
  s->inited = true;
  s->systemLogs = systemLogs;
  const int counts[3] = {tweensUpdateCount, tweensFixedUpdateCount, tweensLateUpdateCount};
  for (int i = 0; i < 3; ++i) {
    TweenList& list = s->lists[i];
    size_t capacity = static_cast<size_t>(std::max(0, counts[i]));
    // Cases started before Init keep their slots.
    if (list.tweens.size() < capacity) list.tweens.resize(capacity);
    list.killingTweens.reserve(std::max(capacity, list.killingTweens.capacity()));
  }
}

void Tween::AddTween(TweenCase* tween, TweenType tweenType) {
  if (!tween) return;
  TweenEngineState* s = State();
  if (!s) {
    engine::Log::Error("[Tween]: A tween case was started with no engine runtime running.");
    return;
  }
  int index = std::clamp(static_cast<int>(tweenType), 0, 2);
  TweenList& list = s->lists[index];
  if (list.tweensCount >= static_cast<int>(list.tweens.size())) Grow(list, index);
  if (list.requiresActiveReorganization) Reorganize(list);

  tween->isActive = true;
  tween->listIndex_ = index;
  list.maxActiveLookupID = list.tweensCount;
  tween->activeId = list.tweensCount;
  list.tweens[static_cast<size_t>(list.tweensCount)] = tween;
  list.hasActiveTweens = true;
  ++list.tweensCount;

  if (s->collectionEnabled && s->activeCollection) s->activeCollection->AddTween(tween);
}

void Tween::QueueKill(TweenCase* tween) {
  TweenEngineState* s = State();
  if (!s) return;
  TweenList& list = ListOf(*s, tween->listIndex_);
  list.killingTweens.push_back(tween);
}

void Tween::RunPass(TweenType tweenType, float deltaTime, float unscaledDeltaTime) {
  TweenEngineState* s = State();
  if (!s) return;
  TweenList& list = ListOf(*s, static_cast<int>(tweenType));
  ++list.framesCount;
  if (!list.hasActiveTweens) return;
  if (list.requiresActiveReorganization) Reorganize(list);

  // The time scale is read for every case (a callback may change it mid-pass); read from
  // the runtime's state directly, it costs one load.
  const engine::Runtime::TimeState& time = s->runtime->timeState();

  // The count is read again at every step: cases started by callbacks during the pass
  // are advanced in the same pass. Slots never move during a pass (kills are deferred),
  // but the slot array may grow, so each case is read through its index.
  for (int i = 0; i < list.tweensCount; ++i) {
    TweenCase* c = list.tweens[static_cast<size_t>(i)].get();
    if (!c) continue;
    if (c->needsValidation_ && !c->Validate()) {
      c->Kill();
      continue;
    }
    if (!c->isActive || c->isPaused) continue;

    float step;
    if (c->isUnscaled) {
      step = unscaledDeltaTime;
    } else {
      if (time.timeScale == 0.0f) continue;
      step = deltaTime;
    }

    if (c->delay > 0.0f && c->delay > c->currentDelay) {
      c->currentDelay += step;  // the part of the step beyond the delay is not carried over
    } else {
      // A zero (or negative) duration completes at once instead of dividing by zero.
      c->state = c->duration > 0.0f ? c->state + step / c->duration : 1.0f;
      if (c->state < 0.0f) {
        c->state = 0.0f;
      } else if (c->state >= 1.0f) {
        c->state = 1.0f;
        c->isCompleted = true;
      }
      c->Invoke(step);
    }

    if (c->isCompleted) {
      c->DefaultComplete();
      // Moved out first: a callback may add callbacks to this very case.
      CallbackList callbacks = std::move(c->onCompleteCallback);
      c->onCompleteCallback.Clear();
      callbacks.InvokeAll();
      c->Kill();
    }
  }

  for (int k = static_cast<int>(list.killingTweens.size()) - 1; k >= 0; --k)
    RemoveCase(list, list.killingTweens[static_cast<size_t>(k)]);
  list.killingTweens.clear();
}

void Tween::Pause(TweenType tweenType) {
  if (TweenEngineState* s = State())
    for (auto& slot : ListOf(*s, static_cast<int>(tweenType)).tweens)
      if (slot) slot->isPaused = true;
}

void Tween::Resume(TweenType tweenType) {
  if (TweenEngineState* s = State())
    for (auto& slot : ListOf(*s, static_cast<int>(tweenType)).tweens)
      if (slot) slot->isPaused = false;
}

void Tween::Remove(TweenType tweenType) {
  TweenEngineState* s = State();
  if (!s) return;
  TweenList& list = ListOf(*s, static_cast<int>(tweenType));
  for (size_t i = 0; i < list.tweens.size(); ++i)
    if (TweenCase* c = list.tweens[i].get()) c->Kill();
}

TweenCase* Tween::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime,
                              TweenType tweenType) {
  if (delay <= 0.0f) {
    if (callback) callback();
    return nullptr;
  }
  TweenCase* c = new TweenCaseDefault();
  c->SetTime(delay);
  c->SetUnscaledMode(unscaledTime);
  c->OnComplete(std::move(callback));
  c->SetType(tweenType);
  return c->StartTween();
}

TweenCase* Tween::DoFloat(float startValue, float resultValue, float time,
                          std::function<void(float)> callback, float delay, bool unscaledTime,
                          TweenType tweenType) {
  TweenCase* c = new TweenCaseFloat(startValue, resultValue, std::move(callback));
  c->SetDelay(delay);
  c->SetTime(time);
  c->SetType(tweenType);
  c->SetUnscaledMode(unscaledTime);
  return c->StartTween();
}

TweenCase* Tween::NextFrame(std::function<void()> callback, int framesOffset, bool unscaledTime,
                            TweenType updateMethod) {
  TweenCase* c = new TweenCaseNextFrame(std::move(callback), framesOffset);
  c->SetTime(FLT_MAX);
  c->SetUnscaledMode(unscaledTime);
  c->SetType(updateMethod);
  return c->StartTween();
}

TweenCaseCollectionRef Tween::BeginTweenCaseCollection() {
  TweenCaseCollectionRef collection(new TweenCaseCollection());
  if (TweenEngineState* s = State()) {
    s->activeCollection = collection;
    s->collectionEnabled = true;
  }
  return collection;
}

void Tween::EndTweenCaseCollection() {
  if (TweenEngineState* s = State()) {
    s->collectionEnabled = false;
    s->activeCollection = nullptr;
  }
}

TweenCaseCollection* Tween::activeTweenCaseCollection() {
  TweenEngineState* s = State();
  return s ? s->activeCollection.get() : nullptr;
}

bool Tween::isActiveTweenCaseCollectionEnabled() {
  TweenEngineState* s = State();
  return s && s->collectionEnabled;
}

engine::RoutineHandle Tween::InvokeRoutine(engine::Routine routine) {
  if (instance) return instance->StartRoutine(std::move(routine));
  return engine::Routines::StartPersistent(std::move(routine));
}

void Tween::StopRoutine(engine::RoutineHandle& handle) { engine::Routines::Stop(handle); }

const TweenList& Tween::GetList(TweenType tweenType) {
  TweenEngineState* s = State();
  return s ? ListOf(*s, static_cast<int>(tweenType)) : EmptyList();
}

int Tween::updateFramesCount() { return GetList(TweenType::Update).framesCount; }
int Tween::fixedFramesCount() { return GetList(TweenType::FixedUpdate).framesCount; }
int Tween::lateFramesCount() { return GetList(TweenType::LateUpdate).framesCount; }

bool Tween::systemLogs() {
  TweenEngineState* s = State();
  return s && s->systemLogs;
}
