// Runtime: the engine's context and its frame loop. One Runtime exists at a time (tests
// make one per case); static facades (Time, Input, SceneManager, Routines, ...) reach it
// through Runtime::Current().
//
// One frame, in order:
//   Start for components enabled since the last frame
//   fixed steps (0.02 s each, from an accumulator of scaled time, at most
//   maxFixedStepsPerFrame): FixedUpdate, hooks FixedStepTweens, hooks PhysicsStep (the
//   physics step and its contact calls), routines waiting for the fixed step
//   input step (this frame's pointer and keys), hooks Input (UI routing)
//   Update, routines resumed by frame, time or condition, hooks FrameTweens
//   LateUpdate, hooks LateTweens, hooks Render
//   routines waiting for the end of the frame, hooks FrameEnd
//   deferred destroys, then a pending scene load
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Object.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Scene.h"

namespace engine {

class Component;
class GameObject;
class RoutineScheduler;
struct InputState;

enum class FramePhase : uint8_t {
  FixedStepTweens,
  PhysicsStep,
  Input,
  FrameTweens,
  LateTweens,
  Render,
  FrameEnd,
  Count
};

/// A per-runtime service (physics world, renderer, tween engine...). Created on first use
/// with Runtime::Service<T>() and destroyed with the runtime, after every scene object.
class RuntimeService {
 public:
  virtual ~RuntimeService() = default;
};

struct RuntimeOptions {
  /// Frame clock; a SteppedClock at 1/60 s when null.
  std::unique_ptr<Clock> clock;
  bool headless = true;
  /// Whether effects that change nothing but the picture are simulated (particle motion
  /// and colour, trail points, widget tints). A run that will never draw (the game's
  /// --headless) turns them off; every rule, random draw and result stays the same.
  bool cosmeticEffects = true;
  uint64_t seed = 0;
};

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The live runtime, or null.
  static Runtime* Current() { return current_; }

  /// Runs one frame.
  void Frame();
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }

  /// Adds a call made at a phase of every frame; lower order runs first. Returns an id.
  int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(int id);

  template <class T> T& Service() {
    // Per-frame paths ask for services many times a frame: a slot per type answers
    // without hashing the type's name.
    const size_t slot = ServiceSlot<T>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<T&>(*serviceSlots_[slot]);
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      auto owned = std::make_unique<T>();
      T* raw = owned.get();
      services_.emplace(std::type_index(typeid(T)), std::move(owned));
      serviceOrder_.push_back(std::type_index(typeid(T)));
      RememberService(slot, raw);
      return *raw;
    }
    RememberService(slot, it->second.get());
    return static_cast<T&>(*it->second);
  }
  template <class T> T* FindService() {
    const size_t slot = ServiceSlot<T>();
    if (slot < serviceSlots_.size() && serviceSlots_[slot]) return static_cast<T*>(serviceSlots_[slot]);
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  Clock& clock() { return *clock_; }
  bool headless() const { return headless_; }
  bool cosmeticEffects() const { return cosmeticEffects_; }
  void RequestQuit() { quitRequested_ = true; }
  /// Tells every active, enabled component of the loaded scenes that the application
  /// moved to the background (true) or back (false); a repeat of the current state is
  /// not sent again.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  bool quitRequested() const { return quitRequested_; }

  /// Caps fixed steps per frame; time beyond the cap is dropped so a slow frame can't snowball.
  int maxFixedStepsPerFrame = 17;

  /// While a build scope is open, Awake/OnEnable of new components wait until it closes.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // --- internals used by the core classes -------------------------------------------
  struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0, sceneLoadTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1.0f, maximumDeltaTime = 1.0f / 3.0f;
    double accumulator = 0;
    uint64_t frameCount = 0, fixedStepCount = 0;
    bool inFixedStep = false;
    bool fixedRoutinePassDone = true;  // the current step's fixed routine pass has run
    bool endOfFramePassDone = false;   // this frame's end-of-frame pass has run
  };
  TimeState& timeState() { return time_; }
  RoutineScheduler& routines() { return *routines_; }
  InputState& input() { return *input_; }
  Scene* activeScene() { return activeScene_.get(); }
  Scene* persistentScene() { return persistentScene_.get(); }

  /// Makes a component live (OnEnable, then Start or the update passes) or not live
  /// (out of the passes, OnDisable).
  void SetComponentLive(Component* c, bool live);
  void QueueAwake(Component* c);
  void RemovePass(Component* c, int pass);
  void ForgetComponent(Component* c);  // about to be deleted
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void RequestSceneLoad(int buildIndex, std::shared_ptr<AsyncOperation> op);
  /// Builds the scene a LoadScene asked for now rather than at the end of the next frame,
  /// and in turn a scene that build asks for (a start-up scene that hands straight over),
  /// up to a few in a chain, so the first frame already draws the scene (start-up).
  /// Asynchronous loads are left to the frames, which show their progress.
  void LoadPendingScenesNow();
  /// Destroys an object tree now, with its lifecycle calls (scene unload, shut-down).
  void DestroyNow(GameObject* go);

 private:
  void RunPendingStarts();
  /// Lists a started, live component in the update passes it overrides.
  void AddToPasses(Component* c);
  void RunPass(int pass);
  void CompactPass(int pass);
  void RunHooks(FramePhase phase);
  void ProcessDestroys();
  void ProcessSceneLoad();
  void DestroyComponentNow(Component* c);
  void DestroyScene(Scene& scene);

  static Runtime* current_;

  std::unique_ptr<Clock> clock_;
  bool headless_ = true;
  bool cosmeticEffects_ = true;
  bool quitRequested_ = false;
  bool applicationPaused_ = false;
  double lastClock_ = 0;
  TimeState time_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<Scene> activeScene_;
  std::unique_ptr<Scene> persistentScene_;

  std::vector<Component*> passes_[3];
  bool passDirty_[3] = {false, false, false};
  std::vector<Component*> startQueue_;
  // Scratch lists of the build and destroy steps come from recycled memory: every scene
  // load fills them again.
  template <class T> using ScratchList = std::vector<T, RecyclingAllocator<T>>;
  ScratchList<Component*> awakeQueue_;
  int buildDepth_ = 0;
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;

  struct Hook {
    int id;
    int order;
    std::function<void()> fn;
    bool removed = false;
  };
  struct PendingHook {
    int phase;
    Hook hook;
  };
  void InsertHook(int phase, Hook hook);
  std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
  std::vector<PendingHook> pendingHooks_;
  int runningPhase_ = -1;
  int nextHookId_ = 1;

  int pendingLoad_ = -1;
  std::shared_ptr<AsyncOperation> pendingOp_;

  std::unordered_map<std::type_index, std::unique_ptr<RuntimeService>> services_;
  std::vector<std::type_index> serviceOrder_;
  // services_ by a process-wide index per service type (null: not made, or not yet asked
  // for by type); emptied and no longer filled while the services are destroyed.
  std::vector<RuntimeService*> serviceSlots_;
  bool servicesClosing_ = false;
  static size_t NewServiceSlot();
  template <class T> static size_t ServiceSlot() {
    static const size_t slot = NewServiceSlot();
    return slot;
  }
  void RememberService(size_t slot, RuntimeService* service);
};

/// Opens a build scope for the lifetime of the object (scene builders, Instantiate).
class BuildScope {
 public:
  BuildScope() { Runtime::Current()->BeginBuild(); }
  ~BuildScope() { Runtime::Current()->EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

}  // namespace engine
