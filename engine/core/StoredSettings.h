// StoredSettings: ints, floats and strings stored by key for the device (volume,
// vibration, consent), kept in a JSON file in the data directory.
//
// Writes are atomic: a temporary file is written and flushed to disk, renamed over the
// old file and the directory is flushed, so a crash never leaves a half-written file. A
// damaged file is set aside as "<file>.damaged", logged as an error, and play goes on with
// defaults. Changes are written by Save(), at most twice a second by the runtime's
// end-of-frame flush, and at shut-down.
#pragma once

#include <string>

namespace engine {

class StoredSettings {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes pending changes now; false (with a logged error) when the file can't be written.
  static bool Save();

  /// Loads the settings file from the directory (replacing what is in memory).
  static void Load(const std::string& directory);
  /// File name inside the data directory.
  static constexpr const char* kFileName = "settings.json";
  /// Writes if dirty and at least minInterval real seconds passed since the last write.
  static void FlushIfDue(double nowRealSeconds, double minInterval = 0.5);
};

/// Writes text to path atomically (temp file, flush, rename, directory flush).
/// Returns false and fills error on failure; the old file is then left untouched.
bool WriteFileAtomically(const std::string& path, const std::string& contents,
                         std::string* error = nullptr);
/// Reads a whole file; false when it can't be opened.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace engine
