// LoadingTask: one step the loading flow waits for before it loads the game scene (the
// consent step of the ads layer is one). The flow activates tasks one at a time, in the
// order they were added, and moves on when a task reports it is finished.
#pragma once

#include "engine/ui/UIEvent.h"

class GameLoading;

class LoadingTask {
 public:
  virtual ~LoadingTask() = default;

  /// Starts the task's work; called once, by the loading flow, when the task's turn comes.
  virtual void Activate() = 0;
  /// Marks the task finished and raises OnTaskCompleted.
  void CompleteTask() {
    isFinished = true;
    OnTaskCompleted.Invoke();
  }

  bool IsActive() const { return isActive; }
  bool IsFinished() const { return isFinished; }

  engine::UIEvent<> OnTaskCompleted;

 protected:
  bool isActive = false;
  bool isFinished = false;

 private:
  friend class GameLoading;
};
