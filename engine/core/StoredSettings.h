// StoredSettings: ints, floats and strings stored by key for the device (volume,
// vibration, consent), kept in a JSON file in the data directory.
//
// Writes are atomic: a temporary file is written and flushed to disk, renamed over the
// old file and the directory is flushed, so a crash never leaves a half-written file. A
// damaged file is set aside as "<file>.damaged", logged as an error, and play goes on with
// defaults. Changes are written by Save(), at most twice a second by the runtime's
// end-of-frame flush, and at shut-down.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/AtomicFile.h"

namespace engine {

class StoredSettings {
 public:
  static void SetInt(const std::string& key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(std::string_view key);
  /// Makes the entry for a key that play will set later (its map node and its name), kept
  /// aside until the first Set of that key takes it, so that Set builds nothing. Nothing
  /// changes in the settings or the file until then; a key already stored or reserved is
  /// left as it is.
  static void ReserveKey(std::string_view key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Writes pending changes now; false (with a logged error) when the file can't be written.
  static bool Save();

  /// Loads the settings file from the directory (replacing what is in memory). A stale
  /// "<file>.tmp" from a cut-short write is removed; a file that is damaged, nested deeper
  /// than JsonLimits::kMaxDepth or larger than kMaxFileBytes is set aside; a single value
  /// of the wrong kind or range is skipped with a warning; when the name holds something
  /// other than a file (a directory), it is left alone and nothing is written this session.
  static void Load(const std::string& directory);
  /// File name inside the data directory.
  static constexpr const char* kFileName = "settings.json";
  /// A few dozen keys take 2 KiB; anything past 1 MiB is not ours.
  static constexpr size_t kMaxFileBytes = size_t(1) << 20;
  /// Writes if dirty and at least minInterval real seconds passed since the last write.
  static void FlushIfDue(double nowRealSeconds, double minInterval = 0.5);
};

/// Reads a whole regular file; false when it can't be opened or is not a regular file.
bool ReadFile(const std::string& path, std::string& out);
/// As ReadFile, and false when the file holds more than maxBytes.
bool ReadFile(const std::string& path, std::string& out, size_t maxBytes);

}  // namespace engine
