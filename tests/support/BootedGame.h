// Test fixture for tests that start the whole application headless on the simulated
// clock: an empty data directory of its own, a later start (the consent question answered
// before), every scene registered and the start-up scene loading. The tests run the frames.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/Localization.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/ui/GameLoading.h"
#include "tests/support/SteppedRuntime.h"

namespace testutil {

class BootedGame : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  /// Starts on the data directory `dataPrefix` + this process's id, with random numbers
  /// from `seed`; with `quiet` the log is captured from the start so it stays off the
  /// test's output.
  explicit BootedGame(const std::string& dataPrefix, uint64_t seed = 0, bool quiet = false) {
    if (quiet) quiet_.emplace();
    dataDir = std::filesystem::temp_directory_path() / (dataPrefix + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    engine::Paths::SetPersistentDataPath(dataDir.string());
    rt = std::make_unique<engine::Runtime>(Stepped(kFrame, seed));
    // A later start: the consent question was answered before (a first start's test
    // removes the answer).
    engine::StoredSettings::SetInt(AdsManager::GDPR_PREF_NAME, 0);
    GameLoading::Reset();
    Initialiser::ResetStatics();
    // The machine's own language must not change what a booted game shows.
    engine::Localization::SetDeviceCultureForTests("en-US");
    engine::SceneManager::ClearRegistry();
    game::RegisterScenes();
    engine::SceneManager::LoadScene(0);
  }
  ~BootedGame() override {
    rt.reset();
    GameLoading::Reset();
    engine::SceneManager::ClearRegistry();
    Initialiser::ResetStatics();
    engine::Localization::SetDeviceCultureForTests("");
    SaveController::Reset();
    std::filesystem::remove_all(dataDir);
  }
  void RunSeconds(double s) { rt->RunFrames(int(s / kFrame + 0.5)); }

 private:
  std::optional<engine::LogCapture> quiet_;  // first, so it outlives the runtime

 protected:
  std::filesystem::path dataDir;
  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace testutil
