// SaveController: the one current save record, the registry of save objects by unique
// name, and the save file "save_data" in the data directory.
//
// A save (Save when marked as required, ForceSave always) flushes the record on the main
// thread and hands a copy of what the file stores to the save writer, a thread that writes
// one file at a time and lets the later record win; the main thread never waits for the
// disk. The writer keeps the previous good file as "save_data.backup". A load takes the
// newest file whose header and checksum hold, else the backup, else an empty record; a
// file that fails its check is moved aside (never overwritten) and the error is logged.
// A failed write is logged on the main thread and retried by the next Save.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/ui/UIEvent.h"
#include "game/shell/GlobalSave.h"
#include "game/shell/Serializer.h"

class SaveController {
 public:
  // Unique names of the game's own values.
  static constexpr const char* last_saved = "last_saved_time";
  static constexpr const char* energy_count = "energy_count";
  static constexpr const char* high_score = "high_score";
  static constexpr const char* high_combo = "high_combo";
  static constexpr const char* best_distance = "best_distance";
  static constexpr const char* notify_toggle = "notify_toggle";
  static constexpr const char* locale_code = "locale_code";
  static constexpr const char* recharged_time = "recharged_time";

  /// Kind and name of the save file, and the period of the automatic save (game seconds).
  static constexpr Serializer::SerializeType SAVE_SERIALIZE_TYPE = Serializer::SerializeType::Binary;
  static constexpr const char* SAVE_FILE_NAME = "save_data";
  static constexpr float SAVE_DELAY = 60.0f;

  /// The live save object of type T for the name; null (with an error) before a record is
  /// in place or when the name is already in use with another type.
  template <class T> static T* GetSaveObject(const std::string& uniqueName) {
    return GetSaveObject<T>(::GlobalSave::NameHash(uniqueName));
  }
  template <class T> static T* GetSaveObject(int hash) {
    if (!isSaveLoaded || !globalSave) {
      engine::Log::Error("Save controller has not been initialized");
      return nullptr;
    }
    return globalSave->GetSaveObject<T>(hash);
  }

  /// Puts the record in place at start-up: start time `overrideTime`, or the engine's time
  /// since start when it is exactly -1; clearSave gives an empty record, otherwise the file
  /// is loaded. useAutoSave starts the periodic save (every SAVE_DELAY game seconds, when
  /// marked as required). A second call is refused with a log line.
  static void Initialise(bool useAutoSave, bool clearSave, float overrideTime = -1.0f);
  /// Loads the record from the save file (or the backup, or an empty one) unless a record
  /// is already in place; raises OnSaveLoaded.
  static void Load(float time);
  /// Puts a new empty record in place.
  static void InitClear(float time = 0.0f);
  /// Makes the given record current (an empty one when null).
  static void InitSave(float time, std::unique_ptr<::GlobalSave> save);
  /// Sets the current record's time value (the flush adds the time since the last flush
  /// to the play time).
  static void UpdateTime(float time);
  /// Saves when MarkAsSaveIsRequired was called (or the last write failed) since the last
  /// save; otherwise does nothing.
  static void Save();
  /// Flushes the record and hands it to the save writer; returns at once.
  static void ForceSave();
  /// Flushes the given record and writes it to the save file before returning.
  static void SaveCustom(::GlobalSave* globalSave);
  /// Flushes the current record and writes it, off the main thread, to
  /// persistentDataPath + fullFileName.
  static void PresetsSave(const std::string& fullFileName);
  /// A record read from the save file as Load reads it (an empty one when there is no
  /// readable file), not made current. Waits for the writes already handed over.
  static std::unique_ptr<::GlobalSave> GetGlobalSave();
  /// Deletes the save file and its backup (after the writes already handed over).
  static void DeleteSaveFile();
  /// Logs every entry of the current record.
  static void Info();

  /// Blocks until every save handed to the writer is on disk (or has failed), then logs
  /// any write failure. For the quit routine and tests only: never call it in play.
  static void WaitForWrites();
  /// Logs write failures the writer reported since the last call (the periodic routine
  /// and every save call do this; the quit routine may call it after WaitForWrites).
  static void PollWriter();

  /// Asks the next Save to write the file.
  static void MarkAsSaveIsRequired() { isSaveRequired = true; }
  static bool IsSaveRequired() { return isSaveRequired; }
  static bool IsSaveLoaded() { return isSaveLoaded; }
  /// The current record (null before one is in place).
  static ::GlobalSave* GlobalSave() { return globalSave.get(); }
  static void SetGlobalSave(std::unique_ptr<::GlobalSave> save);
  static int LevelId() { return globalSave ? globalSave->LevelId() : 0; }
  static void SetLevelId(int value) {
    if (globalSave) globalSave->SetLevelId(value);
  }
  static float GameTime() { return globalSave ? globalSave->GameTime() : 0.0f; }
  static SaveDateTime LastExitTime() { return globalSave ? globalSave->LastExitTime() : SaveDateTime{}; }
  /// The target file of the last PresetsSave.
  static const std::string& TempSaveFileName() { return tempSaveFileName; }
  /// Path of the save file in the data directory.
  static std::string SaveFilePath();

  /// Raised after a record has been loaded from the file.
  static inline engine::UIEvent<> OnSaveLoaded;

  /// Drops the record, stops the periodic save and waits for pending writes (tests,
  /// shut-down). The next Initialise is accepted again.
  static void Reset();

 private:
  static void SubmitCurrent(const std::string& path);

  static inline std::unique_ptr<::GlobalSave> globalSave;
  static inline bool isSaveLoaded = false;
  static inline bool isSaveRequired = false;
  static inline bool isInitialised = false;
  static inline std::string tempSaveFileName;
  static inline engine::RoutineHandle autoSaveRoutine;
};
