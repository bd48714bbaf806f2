// Paths: the persistent data directory of the application and the assets directory.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Paths {
 public:
  /// Directory for the save file and stored settings, with a trailing '/'.
  /// The platform's per-user directory unless SetPersistentDataPath was called.
  static const std::string& persistentDataPath();
  /// Overrides the data directory (--data-dir, tests); creates it when missing.
  static bool SetPersistentDataPath(const std::string& directory);
  /// Directory holding the JSON assets and fonts, with a trailing '/'. Found on first use
  /// by FindAssets from the running binary's directory; when none of the places holds the
  /// assets, an error naming every place looked at is logged once and the first place is
  /// returned, so the loader's "missing file" error names a path too.
  static const std::string& assetsPath();
  static void SetAssetsPath(const std::string& directory);
  /// The assets directory for a binary in `binaryDir`: the first of `binaryDir`/assets
  /// (build tree, or a copied game folder), `binaryDir`/../share/pogovale (installed under
  /// any prefix), `binaryDir`/../assets (test and benchmark binaries in the build tree) and
  /// `installedDir` (the data directory of the configured install prefix) that holds
  /// "engine.json". Every place tried is appended to `looked`; empty when none holds it.
  static std::string FindAssets(const std::string& binaryDir, const std::string& installedDir,
                                std::vector<std::string>* looked = nullptr);
  /// Creates a directory and its parents; true when it exists afterwards.
  static bool CreateDirectories(const std::string& directory);
};

}  // namespace engine
