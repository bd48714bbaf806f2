// GlobalSave: the save record. Holds the entries in creation order and, at every flush,
// a copy of them as the array the save file stores, plus the play-time figures and the
// moment of the last flush.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/shell/SavedDataContainer.h"
#include "game/shell/Serializer.h"

/// A date and time as the save record keeps it (shown in the device's local time).
using SaveDateTime = std::chrono::system_clock::time_point;

class GlobalSave {
 public:
  using Entry = std::shared_ptr<SavedDataContainer>;

  /// Carried in the file; the game never sets it.
  std::string buildId;
  /// Carried in the file; the game does not use it.
  int levelId = 0;
  /// Copy of the working list made at the last flush (the entries are shared, not
  /// copied); a load restores the entries from this array.
  std::vector<Entry> saveObjects;
  /// The working entry list, in creation order.
  std::vector<Entry> saveObjectsList;
  /// Accumulated play time in seconds.
  float gameTime = 0.0f;
  /// Local date and time of the last flush.
  SaveDateTime lastExitTime{};
  /// The time value at the last flush or at start-up.
  float lastFlushTime = 0.0f;

  /// The name hash under which an entry is stored (part of the save file: never change it).
  static int NameHash(const std::string& uniqueName);

  /// The live object of type T for the hash: restored from its text on first request,
  /// created with defaults when there is no entry yet. Null, with an error logged, when the
  /// entry already holds an object of another type.
  template <class T> T* GetSaveObject(int hash);
  template <class T> T* GetSaveObject(const std::string& uniqueName) {
    return GetSaveObject<T>(NameHash(uniqueName));
  }

  /// Puts the record in place at start-up time `time`: the working list is rebuilt from
  /// saveObjects, every entry counts as not yet asked for, and both times become `time`.
  void Init(float time);
  /// Runs at the start of every save, on the main thread: copies the list into
  /// saveObjects, flushes every entry, adds the time since the last flush to gameTime and
  /// stamps lastExitTime with the current date and time.
  void Flush();
  /// Logs every entry's hash and object text.
  void Info() const;

  /// A copy of what the file stores (no live objects), safe to hand to another thread:
  /// both arrays refer to the same copied entries, as in this record.
  std::shared_ptr<const GlobalSave> StoredCopy() const;
  /// Makes `out` the stored copy StoredCopy would give, reusing its entries and buffers;
  /// `out` must be a copy made this way (or empty) that nothing else holds.
  void CopyInto(GlobalSave& out) const;
  /// As CopyInto, taking the entries `out` lacks from the back of `spares` (made only when
  /// it runs dry) and giving back there the ones it no longer needs, so copies refilled
  /// from a pool set aside at load make none. `spares` must hold only entries nothing else
  /// refers to.
  void CopyInto(GlobalSave& out, std::vector<Entry>& spares) const;

  /// The entries a record is expected to hold at most (a few dozen): its lists and the
  /// copies' are sized for this many at load.
  static constexpr size_t kRecordRoom = 32;
  /// Adds n blank entries to `pool`, each with room for a typical entry's text.
  static void AddSpareEntries(std::vector<Entry>& pool, size_t n);
  /// An empty stored copy with room for kRecordRoom entries in both lists.
  static std::shared_ptr<GlobalSave> MakeStoredCopyRoom();

  float Time() const { return time; }
  void SetTime(float value) { time = value; }
  /// Play time including the time since the last flush.
  float GameTime() const { return gameTime + (time - lastFlushTime); }
  SaveDateTime LastExitTime() const { return lastExitTime; }
  int LevelId() const { return levelId; }
  void SetLevelId(int value) { levelId = value; }

 private:
  float time = 0.0f;
};

template <class T> T* GlobalSave::GetSaveObject(int hash) {
  for (auto& entry : saveObjectsList) {
    if (entry->Hash() != hash) continue;
    if (!entry->Restored() || !entry->SaveObject()) return entry->template Restore<T>();
    if (auto* typed = dynamic_cast<T*>(entry->SaveObject())) return typed;
    engine::Log::Error("[Save Controller]: the save object with hash " + std::to_string(hash) +
                       " is already in use with another type");
    return nullptr;
  }
  auto fresh = std::make_unique<T>();
  T* raw = fresh.get();
  saveObjectsList.push_back(std::make_shared<SavedDataContainer>(hash, std::move(fresh)));
  return raw;
}

/// The record in each file kind (the binary kind as the payload behind the file header);
/// used by Serializer. Decoding checks every member and gives a reason on failure.
bool EncodeRecord(const GlobalSave& record, Serializer::SerializeType type, std::string& out,
                  std::string& error);
bool DecodeRecord(std::string_view in, Serializer::SerializeType type, GlobalSave& record,
                  std::string& error);

/// "yyyy-MM-dd HH:mm:ss" in local time, and back; false for text that isn't one.
std::string FormatLocalDateTime(SaveDateTime value);
/// The same text written into `out` (at least 20 chars); returns it as a view of `out`.
std::string_view FormatLocalDateTime(SaveDateTime value, char (&out)[32]);
bool ParseLocalDateTime(std::string_view text, SaveDateTime& out);
