#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InputState.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Transform.h"

namespace engine {

SceneBuilder SceneBuilderAt(int buildIndex);  // Scene.cpp

Runtime* Runtime::current_ = nullptr;

namespace {
constexpr uint8_t kPassBit[3] = {1, 2, 4};  // Component::kFixed, kUpdate, kLate
}

Runtime::Runtime(RuntimeOptions options)
    : clock_(options.clock ? std::move(options.clock) : std::make_unique<SteppedClock>()),
      headless_(options.headless),
      cosmeticEffects_(options.cosmeticEffects),
      routines_(std::make_unique<RoutineScheduler>()),
      input_(std::make_unique<InputState>()),
      activeScene_(std::make_unique<Scene>("Untitled", -1)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  if (current_) Log::Error("Runtime - a second runtime was created while one is live");
  current_ = this;
  Random::InitState(options.seed);
  lastClock_ = clock_->Now();
  // A game scene puts about five hundred components in each pass, more or fewer as the
  // level's first stretch varies: room for twice that, so no reload regrows them.
  for (auto& p : passes_) p.reserve(1024);
  serviceSlots_.reserve(64);  // every service type the game has, so asking never allocates in play
  destroyObjects_.reserve(64);  // objects destroyed in one frame; the first one is in play
  destroyComponents_.reserve(64);
  startQueue_.reserve(2048);  // a game scene build queues about a thousand Start calls; a reload must not regrow it
}

Runtime::~Runtime() {
  // Objects first (their OnDestroy may still use services), then routines, then services.
  for (int round = 0; round < 4; ++round) {
    DestroyScene(*activeScene_);
    DestroyScene(*persistentScene_);
    if (activeScene_->rootCount() == 0 && persistentScene_->rootCount() == 0) break;
  }
  destroyObjects_.clear();
  destroyComponents_.clear();
  routines_->StopAll();
  servicesClosing_ = true;
  serviceSlots_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
  StoredSettings::Save();
  if (current_ == this) current_ = nullptr;
}

// --- services ------------------------------------------------------------------------------

size_t Runtime::NewServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1);
}

void Runtime::RememberService(size_t slot, RuntimeService* service) {
  if (servicesClosing_) return;
  if (slot >= serviceSlots_.size()) serviceSlots_.resize(slot + 1, nullptr);
  serviceSlots_[slot] = service;
}

// --- hooks ---------------------------------------------------------------------------------

int Runtime::AddHook(FramePhase phase, std::function<void()> fn, int order) {
  int id = nextHookId_++;
  const int p = static_cast<int>(phase);
  if (runningPhase_ == p) {
    // Inserting now could move the callback that is running; join after this pass.
    pendingHooks_.push_back({p, Hook{id, order, std::move(fn)}});
    return id;
  }
  InsertHook(p, Hook{id, order, std::move(fn)});
  return id;
}

void Runtime::InsertHook(int phase, Hook hook) {
  auto& list = hooks_[phase];
  auto it = std::upper_bound(list.begin(), list.end(), hook.order,
                             [](int o, const Hook& h) { return o < h.order; });
  list.insert(it, std::move(hook));
}

void Runtime::RemoveHook(int id) {
  for (auto& list : hooks_)
    for (auto& h : list)
      if (h.id == id) h.removed = true;  // dropped when its phase next runs
  for (auto& ph : pendingHooks_)
    if (ph.hook.id == id) ph.hook.removed = true;
}

void Runtime::RunHooks(FramePhase phase) {
  const int p = static_cast<int>(phase);
  auto& list = hooks_[p];
  runningPhase_ = p;
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i].removed && list[i].fn) list[i].fn();
  runningPhase_ = -1;
  list.erase(std::remove_if(list.begin(), list.end(), [](const Hook& h) { return h.removed; }),
             list.end());
  if (!pendingHooks_.empty()) {
    for (auto& ph : pendingHooks_)
      if (!ph.hook.removed) InsertHook(ph.phase, std::move(ph.hook));
    pendingHooks_.clear();
  }
}

// --- component bookkeeping -------------------------------------------------------------------

void Runtime::SetComponentLive(Component* c, bool live) {
  if (live) {
    if (c->live_ || c->destroyed_) return;
    c->live_ = true;
    c->OnEnable();
    if (!c->live_ || c->destroyed_) return;  // OnEnable turned it off again
    if (!c->started_) {
      if (!c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
      }
      return;
    }
    AddToPasses(c);
  } else {
    if (!c->live_) return;
    c->live_ = false;
    for (int p = 0; p < 3; ++p) RemovePass(c, p);
    c->OnDisable();
  }
}

void Runtime::AddToPasses(Component* c) {
  for (int p = 0; p < 3; ++p)
    if ((c->passMask_ & kPassBit[p]) && c->passIndex_[p] < 0) {
      c->passIndex_[p] = static_cast<int>(passes_[p].size());
      passes_[p].push_back(c);
    }
}

void Runtime::RemovePass(Component* c, int pass) {
  int& idx = c->passIndex_[pass];
  if (idx < 0) return;
  passes_[pass][size_t(idx)] = nullptr;
  idx = -1;
  passDirty_[pass] = true;
}

void Runtime::QueueAwake(Component* c) { awakeQueue_.push_back(c); }

void Runtime::EndBuild() {
  if (--buildDepth_ > 0) return;
  ScratchList<Component*> queue;
  queue.swap(awakeQueue_);
  for (Component* c : queue) {
    if (c->destroyed_ || c->awoken_ || !c->gameObject_->activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && c->gameObject_->activeInHierarchy() && !c->live_)
      SetComponentLive(c, true);
  }
}

void Runtime::ForgetComponent(Component* c) {
  c->destroyed_ = true;
  for (int p = 0; p < 3; ++p) RemovePass(c, p);
  if (c->startQueued_) {
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    c->startQueued_ = false;
  }
  std::replace(awakeQueue_.begin(), awakeQueue_.end(), c, static_cast<Component*>(nullptr));
}

void Runtime::RunPendingStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->destroyed_ || c->started_) continue;
    c->started_ = true;
    c->Start();
    // Destroys are deferred, so c is still valid; Start may have disabled it, though.
    if (c->live_ && !c->destroyed_) AddToPasses(c);
  }
  startQueue_.clear();
}

void Runtime::CompactPass(int pass) {
  auto& list = passes_[pass];
  size_t out = 0;
  for (Component* c : list)
    if (c) {
      c->passIndex_[pass] = static_cast<int>(out);
      list[out++] = c;
    }
  list.resize(out);
  passDirty_[pass] = false;
}

void Runtime::RunPass(int pass) {
  if (passDirty_[pass]) CompactPass(pass);
  auto& list = passes_[pass];
  const size_t n = list.size();
  // One loop per pass: the list is read afresh at each entry (a call may take a
  // component out, leaving a null), and components added during the pass wait for the next.
  auto run = [&](auto call) {
    for (size_t i = 0; i < n; ++i)
      if (Component* c = list[i]) call(c);
  };
  switch (pass) {
    case 0: run([](Component* c) { c->FixedUpdate(); }); break;
    case 1: run([](Component* c) { c->Update(); }); break;
    default: run([](Component* c) { c->LateUpdate(); }); break;
  }
  if (passDirty_[pass]) CompactPass(pass);
}

// --- destruction ---------------------------------------------------------------------------

void Runtime::QueueDestroy(GameObject* go) { destroyObjects_.emplace_back(go); }
void Runtime::QueueDestroy(Component* c) { destroyComponents_.emplace_back(c); }

namespace {
void DisableTree(Runtime& rt, GameObject* go) {
  for (size_t i = 0; i < go->components().size(); ++i) {
    Component* c = go->components()[i].get();
    if (c->isActiveAndEnabled() || c->IsDestroying()) rt.SetComponentLive(c, false);
    c->StopAllRoutines();
  }
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i) DisableTree(rt, t->GetChild(i)->gameObject());
}
}  // namespace

void Runtime::DestroyNow(GameObject* go) {
  if (!go) return;
  Handle<GameObject> keep(go);
  go->MarkDestroying();
  DisableTree(*this, go);
  // OnDestroy for everything that woke up, parents before children.
  ScratchList<Handle<Component>> doomed;
  ScratchList<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components_)
      if (c->awoken_) doomed.emplace_back(c.get());
    for (Transform* k : g->transform_->children_) stack.push_back(k->gameObject());
  }
  for (auto& h : doomed)
    if (Component* c = h.Get()) {
      c->destroyed_ = true;
      c->OnDestroy();
    }
  if (!keep) return;
  Transform* parent = go->transform_->parent_;
  if (parent) {
    auto& sib = parent->children_;
    sib.erase(std::find(sib.begin(), sib.end(), go->transform_));
    go->transform_->parent_ = nullptr;
    go->transform_->ForgetWorldPosition();
  } else if (go->scene_) {
    go->scene_->RemoveRoot(go);
  }
  delete go;
}

void Runtime::DestroyComponentNow(Component* c) {
  if (c->live_) SetComponentLive(c, false);
  c->StopAllRoutines();
  if (c->awoken_) {
    c->destroyed_ = true;
    c->OnDestroy();
  }
  GameObject* go = c->gameObject_;
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      list.erase(it);  // deletes the component
      break;
    }
}

void Runtime::ProcessDestroys() {
  // Destroy calls made while destroying are carried out in the same pass.
  for (size_t i = 0; i < destroyComponents_.size(); ++i)
    if (Component* c = destroyComponents_[i].Get()) DestroyComponentNow(c);
  destroyComponents_.clear();
  for (size_t i = 0; i < destroyObjects_.size(); ++i)
    if (GameObject* go = destroyObjects_[i].Get()) DestroyNow(go);
  destroyObjects_.clear();
}

void Runtime::DestroyScene(Scene& scene) {
  const auto& roots = scene.rootObjects();
  ScratchList<Handle<GameObject>> handles(roots.begin(), roots.end());
  for (auto& h : handles)
    if (GameObject* go = h.Get()) DestroyNow(go);
}

// --- scene loads ---------------------------------------------------------------------------

void Runtime::RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
  if (pendingOp_ && pendingOp_ != op && !pendingOp_->isDone) {
    Log::Warning("LoadScene - a newer load replaces the one still pending");
  }
  pendingLoad_ = buildIndex;
  pendingOp_ = std::move(op);
}

void Runtime::ProcessSceneLoad() {
  if (pendingLoad_ < 0) return;
  if (pendingOp_) {
    // The build itself is quick; progress climbs over a few frames so a loading bar moves.
    if (pendingOp_->progress < 0.9f) {
      pendingOp_->progress = std::min(0.9f, pendingOp_->progress + 0.3f);
      if (pendingOp_->progress < 0.9f - 1e-4f) return;
      pendingOp_->progress = 0.9f;
      return;
    }
    if (!pendingOp_->allowSceneActivation) return;
  }
  int index = std::exchange(pendingLoad_, -1);
  auto op = std::move(pendingOp_);
  pendingOp_ = nullptr;
  SceneBuilder builder = SceneBuilderAt(index);

  DestroyScene(*activeScene_);
  // Close the gaps the old scene's components left in the passes before the new scene's
  // join them, so the lists hold one scene at a time and never outgrow the room the first
  // build gave them.
  for (int p = 0; p < 3; ++p)
    if (passDirty_[p]) CompactPass(p);
  activeScene_ = std::make_unique<Scene>(SceneManager::NameOf(index), index);
  time_.sceneLoadTime = time_.time;
  if (builder) {
    BuildScope scope;
    builder();
  }
  if (op) {
    op->progress = 1.0f;
    op->isDone = true;
    if (op->completed) op->completed();
  }
}

void Runtime::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  // Collected first: a handler may create or destroy objects.
  std::vector<Component*> found;
  for (Scene* scene : {persistentScene_.get(), activeScene_.get()})
    for (GameObject* root : scene->rootObjects()) root->GetComponentsInChildren<Component>(found, false);
  std::vector<Handle<Component>> targets(found.begin(), found.end());
  for (const Handle<Component>& h : targets)
    if (Component* c = h.Get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Runtime::LoadPendingScenesNow() {
  // A scene that keeps asking for itself at once would never end: stop after a few.
  for (int chain = 0; chain < 8 && pendingLoad_ >= 0 && !pendingOp_; ++chain) ProcessSceneLoad();
}

// --- the frame -----------------------------------------------------------------------------

void Runtime::Frame() {
  TimeState& t = time_;
  clock_->OnFrameStart();
  double now = clock_->Now();
  double raw = std::max(0.0, now - lastClock_);
  lastClock_ = now;

  ++t.frameCount;
  t.endOfFramePassDone = false;
  // Sums are kept in double so long runs don't drift; readers get float deltas.
  const double unscaled = std::min<double>(raw, t.maximumDeltaTime);
  const double scaled = unscaled * t.timeScale;
  t.unscaledDeltaTime = float(unscaled);
  t.deltaTime = float(scaled);
  t.unscaledTime += unscaled;
  t.time += scaled;

  RunPendingStarts();

  // Fixed steps catch up with scaled time.
  const double fixed = t.fixedDeltaTime;
  t.accumulator += scaled;
  int steps = 0;
  while (fixed > 0 && t.accumulator + 1e-7 >= fixed) {
    if (steps == maxFixedStepsPerFrame) {
      t.accumulator = std::fmod(t.accumulator, fixed);
      break;
    }
    t.inFixedStep = true;
    t.fixedRoutinePassDone = false;
    ++t.fixedStepCount;
    t.fixedTime += fixed;
    RunPass(0);
    RunHooks(FramePhase::FixedStepTweens);
    RunHooks(FramePhase::PhysicsStep);
    t.fixedRoutinePassDone = true;
    routines_->ResumeFixedPass();
    t.inFixedStep = false;
    t.accumulator -= fixed;
    ++steps;
    RunPendingStarts();
  }
  if (t.accumulator < 0) t.accumulator = 0;

  input_->BeginFrame();
  RunHooks(FramePhase::Input);
  RunPendingStarts();

  RunPass(1);
  routines_->ResumeFramePass();
  RunHooks(FramePhase::FrameTweens);
  RunPass(2);
  RunHooks(FramePhase::LateTweens);
  RunHooks(FramePhase::Render);
  routines_->ResumeEndOfFramePass();
  RunHooks(FramePhase::FrameEnd);

  ProcessDestroys();
  ProcessSceneLoad();
  StoredSettings::FlushIfDue(now);
}

}  // namespace engine
