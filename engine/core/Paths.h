// Paths: the persistent data directory of the application and the assets directory.
#pragma once

#include <string>

namespace engine {

class Paths {
 public:
  /// Directory for the save file and stored settings, with a trailing '/'.
  /// The platform's per-user directory unless SetPersistentDataPath was called.
  static const std::string& persistentDataPath();
  /// Overrides the data directory (--data-dir, tests); creates it when missing.
  static bool SetPersistentDataPath(const std::string& directory);
  /// Directory holding the JSON assets and fonts, with a trailing '/'.
  static const std::string& assetsPath();
  static void SetAssetsPath(const std::string& directory);
  /// Creates a directory and its parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& directory);
};

}  // namespace engine
