// A fresh data directory per test and a save controller with no record, as at the first
// start of a fresh install.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveFile.h"

struct SaveFileFixture : ::testing::Test {
  engine::LogCapture log;
  std::filesystem::path dir;

  SaveFileFixture() {
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("pogo-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    SaveController::Reset();
    SaveFile::ClearFaults();
    engine::Paths::SetPersistentDataPath(dir.string());
  }
  ~SaveFileFixture() override {
    SaveFile::ClearFaults();
    SaveController::Reset();
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }

  std::string File() const { return (dir / "save_data").string(); }
  std::string Backup() const { return (dir / "save_data.backup").string(); }
  bool Exists(const std::string& p) const { return std::filesystem::exists(p); }
  static std::string Read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Write(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  }
  /// Files in the data directory whose name starts with prefix.
  std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
  }

  /// As a new start of the application: whatever was handed to the writer is on disk,
  /// the record is dropped and the file is loaded at start-up time 0.
  static void Restart() {
    SaveController::Reset();
    SaveController::Initialise(false, false, 0.0f);
  }
  static SimpleIntSave* Int(const std::string& name) { return SaveController::GetSaveObject<SimpleIntSave>(name); }
};
