// GameLoading: the two loading routines and the progress they report.
#include "game/ui/GameLoading.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"

using namespace engine;

// Runs the start-up loading as routines on the tween engine and publishes how far they have come.
// Both entry points run the shared task list first; the full flow then loads the next scene, waits
// for it to report ready and ends in Finish, while the simple one goes straight to Finish. The
// routines keep their position in static fields, which DisplayProgress reads whenever the loading
// screen polls it. Because that state is shared, one flow is expected to run at a time, with tasks
// added before it passes the end of the list.
UIEvent<float, const std::string&> GameLoading::OnLoading;
UIEvent<> GameLoading::OnLoadingFinished;

void GameLoading::LoadGameScene(SimpleCallback onSceneLoaded) {
  Tween::InvokeRoutine(LoadSceneRoutine(std::move(onSceneLoaded)));
}

void GameLoading::SimpleLoad(SimpleCallback onSceneLoaded) {
  Tween::InvokeRoutine(SimpleLoadRoutine(std::move(onSceneLoaded)));
}

void GameLoading::AddTask(std::shared_ptr<LoadingTask> task) {
  if (task) loadingTasks.push_back(std::move(task));
}

void GameLoading::SetLoadingMessage(const std::string& message) {
  loadingMessage = message;
  // Outside the scene load there is no operation, so listeners get 0 along with the new message.
  OnLoading.Invoke(loadingOperation ? loadingOperation->progress : 0.0f, loadingMessage);
}

float GameLoading::DisplayProgress() {
  constexpr float kTaskShare = 0.2f;
  switch (stage_) {
    case Stage::Idle: return 0;
    case Stage::RunningTasks:
      return loadingTasks.empty() ? kTaskShare
                                  : kTaskShare * float(tasksDone_) / float(loadingTasks.size());
    case Stage::LoadingScene: {
      // Progress stops at 0.9 while activation is held back, so it is rescaled to reach 1 there.
      // At progress 0.45 and 1.5 seconds since the start, load is 0.5 and time is 0.75; the
      // smaller wins, and the bar stands at 0.2 + 0.8 x 0.5 = 0.6.
      const float load = loadingOperation ? (loadingOperation->isDone ? 1.0f : loadingOperation->progress / 0.9f) : 1.0f;
      const float time = float((Time::realtimeSinceStartup() - startTime_) / MINIMUM_LOADING_TIME);
      return kTaskShare + (1 - kTaskShare) * std::clamp(std::min(load, time), 0.0f, 1.0f);
    }
    case Stage::WaitingForReady:
    case Stage::Finished: return 1;
  }
  return 0;
}

Routine GameLoading::RunTasks() {
  stage_ = Stage::RunningTasks;
  tasksDone_ = 0;
  // Strictly one after another; the list may still grow while earlier tasks run.
  for (size_t i = 0; i < loadingTasks.size(); ++i) {
    // A copy of the shared pointer keeps the task alive and valid even if adding another task
    // reallocates the list during the wait.
    std::shared_ptr<LoadingTask> task = loadingTasks[i];
    while (!task->IsFinished()) {
      if (!task->IsActive()) {
        task->isActive = true;
        task->Activate();
        // A task that finishes inside Activate costs no frame.
        if (task->IsFinished()) break;
      }
      co_await NextFrame();
    }
    tasksDone_ = i + 1;
  }
}

// The stage changes first, so the callback and the listeners already see Finished; the callback
// runs before the event.
void GameLoading::Finish(const SimpleCallback& onSceneLoaded) {
  stage_ = Stage::Finished;
  if (onSceneLoaded) onSceneLoaded();
  OnLoadingFinished.Invoke();
}

Routine GameLoading::LoadSceneRoutine(SimpleCallback onSceneLoaded) {
  // Cleared before anything is awaited, so a mark left from an earlier load cannot end this one.
  isReadyToHide = false;
  startTime_ = Time::realtimeSinceStartup();
  co_await RunTasks();

  const Scene* active = SceneManager::GetActiveScene();
  // With no active scene the index counts as -1, which makes the target scene 0.
  const int target = (active ? active->buildIndex() : -1) + 1;
  if (SceneManager::sceneCountInBuildSettings() <= target)
    Log::Error("[Loading]: First scene is missing!");
  // Counted from before the tasks: if they took 1.5 seconds, the scene stage lasts at least
  // another 0.5.
  const double minimumFinishTime = startTime_ + MINIMUM_LOADING_TIME;
  stage_ = Stage::LoadingScene;
  loadingOperation = SceneManager::LoadSceneAsync(target);
  if (loadingOperation) loadingOperation->allowSceneActivation = false;

  double now = Time::realtimeSinceStartup();
  do {
    co_await NextFrame();
    now = Time::realtimeSinceStartup();
    OnLoading.Invoke(1.0f, loadingMessage);
    // Without this release the operation would never be done and the loop would not end.
    if (loadingOperation && loadingOperation->progress >= 0.9f)
      loadingOperation->allowSceneActivation = true;
  } while ((loadingOperation && !loadingOperation->isDone) || now < minimumFinishTime);
  loadingOperation.reset();

  stage_ = Stage::WaitingForReady;
  while (!isReadyToHide) co_await NextFrame();
  Finish(onSceneLoaded);
}

Routine GameLoading::SimpleLoadRoutine(SimpleCallback onSceneLoaded) {
  co_await RunTasks();
  Finish(onSceneLoaded);
}

// Listeners are dropped too, so anything still interested must subscribe again.
void GameLoading::Reset() {
  loadingOperation.reset();
  isReadyToHide = false;
  loadingMessage.clear();
  loadingTasks.clear();
  stage_ = Stage::Idle;
  tasksDone_ = 0;
  startTime_ = 0;
  OnLoading.RemoveAllListeners();
  OnLoadingFinished.RemoveAllListeners();
}
