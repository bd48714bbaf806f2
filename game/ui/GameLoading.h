// GameLoading: the loading flow between start-up and the game scene, and the loading
// screen's source of progress and messages.
//
// LoadGameScene runs the loading tasks one after another, then loads the scene after the
// start-up scene in build order with activation held back until its progress reaches 0.9,
// keeps the loading screen up for at least MINIMUM_LOADING_TIME seconds of real time from
// the routine's start, waits until the game scene marks itself ready to hide, and raises
// OnLoadingFinished. SimpleLoad runs the tasks only. Both run as routines hosted by the
// tween engine, so they outlive the scene change they cause.
//
// Real time is the engine's clock: in headless runs that is the simulated clock, so the
// waits cost frames, not wall time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/LoadingTask.h"

class GameLoading {
 public:
  using SimpleCallback = std::function<void()>;
  /// Loading progress (the flow raises 1 while the scene loads) and the current message.
  using LoadingCallback = std::function<void(float state, const std::string& message)>;

  static constexpr float MINIMUM_LOADING_TIME = 2.0f;

  /// Where a loading routine is.
  enum class Stage { Idle, RunningTasks, LoadingScene, WaitingForReady, Finished };

  /// Starts the loading routine that ends in the game scene.
  static void LoadGameScene(SimpleCallback onSceneLoaded);
  /// Starts the routine that only runs the loading tasks.
  static void SimpleLoad(SimpleCallback onSceneLoaded);
  /// Appends a task; it must be added before a loading routine reaches the end of the list.
  static void AddTask(std::shared_ptr<LoadingTask> task);
  /// The game scene calls this once it has started; the loading screen may then go.
  static void MarkAsReadyToHide() { isReadyToHide = true; }
  static bool IsReadyToHide() { return isReadyToHide; }
  /// Stores the message and raises OnLoading with the scene load's progress (0 when no
  /// scene is loading).
  static void SetLoadingMessage(const std::string& message);
  static const std::string& LoadingMessage() { return loadingMessage; }

  static Stage stage() { return stage_; }
  /// How far the flow has come, 0..1, for a progress bar: the tasks fill the first fifth,
  /// then the scene load and the minimum time together fill the rest (the slower of the
  /// two leads).
  static float DisplayProgress();

  static engine::UIEvent<float, const std::string&> OnLoading;
  static engine::UIEvent<> OnLoadingFinished;

  /// Back to the state at application start: no tasks, no listeners (tests).
  static void Reset();

 private:
  static engine::Routine LoadSceneRoutine(SimpleCallback onSceneLoaded);
  static engine::Routine SimpleLoadRoutine(SimpleCallback onSceneLoaded);
  static engine::Routine RunTasks();
  static void Finish(const SimpleCallback& onSceneLoaded);

  static inline std::shared_ptr<engine::AsyncOperation> loadingOperation;
  static inline bool isReadyToHide = false;
  static inline std::string loadingMessage;
  static inline std::vector<std::shared_ptr<LoadingTask>> loadingTasks;
  static inline Stage stage_ = Stage::Idle;
  static inline size_t tasksDone_ = 0;
  static inline double startTime_ = 0;
};
