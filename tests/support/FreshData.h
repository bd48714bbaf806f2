// Test helper for tests that start the game on a save of their own: an empty data
// directory for this process, the save and the stored settings read from it, and the
// clean stop that leaves nothing behind for the next test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"

namespace testutil {

/// Empties (or makes) `dir`, points the persistent data path at it, forgets the loaded
/// save and loads the stored settings from it.
inline void StartOnFreshDataIn(const std::filesystem::path& dir) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Paths::SetPersistentDataPath(dir.string());
  SaveController::Reset();
  engine::StoredSettings::Load(dir.string());
}

/// The same in the directory `prefix` + this process's id under the temporary directory;
/// returns the directory.
inline std::filesystem::path StartOnFreshData(const std::string& prefix) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  StartOnFreshDataIn(dir);
  return dir;
}

/// Ends a game started on `dir`: stops the runtime (its scenes go), lets the save writer
/// finish (it would write into the removed directory), forgets the save and the start-up
/// state, and removes the directory.
inline void StopGameAndRemoveData(std::unique_ptr<engine::Runtime>& rt, const std::filesystem::path& dir) {
  rt.reset();
  SaveController::WaitForWrites();
  SaveController::Reset();
  Initialiser::ResetStatics();
  std::filesystem::remove_all(dir);
}

}  // namespace testutil
