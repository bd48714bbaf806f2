// SaveFile: crash-safe replacement and loading of a save file.
//
// Writing: the bytes go to "<file>.tmp", which is synced; the current file (if any) is
// kept as "<file>.backup"; the temporary file is renamed over the file and the directory
// is synced. At every moment the file and its backup are each a complete earlier write,
// so a crash or a kill loses at most the write in progress. A failed write leaves the
// previous file and backup as they were.
//
// Loading: the file if its header, checksum and record hold, else the backup, else
// nothing. A file that fails its check is moved aside as "<file>.damaged-<date>-<n>" (so
// a later save can't overwrite what may still be recovered) and the error is logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/shell/Serializer.h"

class SaveFile {
 public:
  static std::string BackupPath(const std::string& path) { return path + ".backup"; }
  static std::string TempPath(const std::string& path) { return path + ".tmp"; }

  /// Replaces path with bytes, keeping the current file as the backup. Safe to call from
  /// the writer thread (logs nothing). False with the reason on failure.
  static bool Write(const std::string& path, std::string_view bytes, std::string& error);
  /// Removes path, its backup and a left-over temporary file.
  static bool Remove(const std::string& path, std::string& error);
  /// Renames a damaged file to a new "<path>.damaged-<date>-<n>" name; that name, or empty.
  static std::string MoveAside(const std::string& path);

  /// Where a load found its record.
  enum class Source { None = 0, File = 1, Backup = 2 };
  /// Loads the newest valid record (the file, then the backup); damaged ones are moved
  /// aside with the error logged. Null when neither holds a record; a missing file logs
  /// a warning only when logIfFileNotExists.
  template <class T>
  static std::unique_ptr<T> Load(const std::string& path, Serializer::SerializeType type,
                                 const std::string& key, bool logIfFileNotExists,
                                 Source* from = nullptr);

  /// Steps of Write that tests can make fail with an errno value (0: no fault).
  enum class Step { CreateTemp = 0, WriteTemp = 1, SyncTemp = 2, KeepBackup = 3, Rename = 4, Count = 5 };
  static void InjectFault(Step step, int errnoValue);
  static void ClearFaults();

 private:
  /// One candidate: Ok (out filled), Missing, or Damaged (moved aside, logged).
  template <class T>
  static Serializer::ReadStatus TryLoad(const std::string& path, Serializer::SerializeType type,
                                        const std::string& key, std::unique_ptr<T>& out);
};

template <class T>
Serializer::ReadStatus SaveFile::TryLoad(const std::string& path, Serializer::SerializeType type,
                                         const std::string& key, std::unique_ptr<T>& out) {
  std::string bytes, error;
  Serializer::ReadStatus status = Serializer::ReadFileBytes(path, bytes, error);
  if (status == Serializer::ReadStatus::Missing) return status;
  if (status == Serializer::ReadStatus::Ok) {
    auto record = std::make_unique<T>();
    if (Serializer::Decode(bytes, type, key, *record, error)) {
      out = std::move(record);
      return status;
    }
  }
  std::string aside = MoveAside(path);
  engine::Log::Error("[Save Controller]: the save file \"" + path + "\" can't be read (" + error +
                     "); " + (aside.empty() ? std::string("it could not be moved aside")
                                            : "it is kept as \"" + aside + "\""));
  return Serializer::ReadStatus::Damaged;
}

template <class T>
std::unique_ptr<T> SaveFile::Load(const std::string& path, Serializer::SerializeType type,
                                  const std::string& key, bool logIfFileNotExists, Source* from) {
  if (from) *from = Source::None;
  std::unique_ptr<T> record;
  Serializer::ReadStatus primary = TryLoad(path, type, key, record);
  if (record) {
    if (from) *from = Source::File;
    return record;
  }
  Serializer::ReadStatus backup = TryLoad(BackupPath(path), type, key, record);
  if (record) {
    if (from) *from = Source::Backup;
    engine::Log::Warning("[Save Controller]: the save was restored from the backup \"" +
                         BackupPath(path) + "\"");
    return record;
  }
  if (primary == Serializer::ReadStatus::Missing && backup == Serializer::ReadStatus::Missing &&
      logIfFileNotExists)
    engine::Log::Warning("File at path : \"" + path + "\" does not exist.");
  return nullptr;
}
