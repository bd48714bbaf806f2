#include "game/shell/QuitSequence.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"

namespace game {

int RunQuitRoutine(engine::Runtime& runtime, const std::function<void()>& frame) {
  Initialiser::QuitGame();
  int frames = 0;
  while (!runtime.quitRequested() && frames < kQuitFrameLimit) {
    frame();
    ++frames;
  }
  if (!runtime.quitRequested())
    engine::Log::Error("[Initialiser]: The quit routine did not finish; the application ends without it.");
  // Whatever the routine reached, no write may be cut off by the process ending.
  SaveController::WaitForWrites();
  return frames;
}

}  // namespace game
