// Test helper for tests that draw the whole game: the game scene loading in a window (or
// offscreen) on a fresh save of its own, and all it made taken down with it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsManager.h"
#include "game/shell/SaveController.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"

namespace testutil {

struct DrawnGame {
  std::filesystem::path dir;
  PictureRun pic;

  /// Starts on an empty data directory named `dataPrefix` + this process's id.
  explicit DrawnGame(const std::string& dataPrefix) : dir(StartOnFreshData(dataPrefix)) {}
  /// The runtime goes first (its scenes with it), then the window, the ads' state, the
  /// save and the data directory; also when the test skipped or stopped early.
  ~DrawnGame() {
    pic.rt.reset();
    pic.window.Close();
    AdsManager::ResetForTests();
    SaveController::Reset();
    std::filesystem::remove_all(dir);
  }
  DrawnGame(const DrawnGame&) = delete;
  DrawnGame& operator=(const DrawnGame&) = delete;

  /// Opens the window at w x h and loads the game scene (every scene registered); false,
  /// the reason in pic.error, when nothing can be drawn. `beforeScene` runs with the
  /// runtime up, before the scene loads (for what the scene reads as it starts, such as
  /// a scripted ads provider).
  bool Open(const char* title, int w, int h, const std::function<void()>& beforeScene = nullptr) {
    if (!pic.Open(title, w, h)) return false;
    if (beforeScene) beforeScene();
    game::RegisterScenes();
    engine::SceneManager::LoadScene("Game");
    return true;
  }
};

}  // namespace testutil
