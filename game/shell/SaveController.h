// SaveController: the one current save record and the registry of save objects by
// unique name. The save file and the periodic save come with the save-file layer; until
// then start-up puts an empty record in place (InitClear).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/shell/GlobalSave.h"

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

  /// The live save object of type T for the name; null (with an error) before a record is
  /// in place or when the name is already in use with another type.
  template <class T> static T* GetSaveObject(const std::string& uniqueName) {
    return GetSaveObject<T>(GlobalSave::NameHash(uniqueName));
  }
  template <class T> static T* GetSaveObject(int hash) {
    if (!isSaveLoaded || !globalSave) {
      engine::Log::Error("Save controller has not been initialized");
      return nullptr;
    }
    return globalSave->GetSaveObject<T>(hash);
  }

  /// Puts a new empty record in place.
  static void InitClear();
  /// Makes the given record current.
  static void InitSave(std::unique_ptr<GlobalSave> save);
  /// Drops the record (tests, shut-down).
  static void Reset();

  /// Asks the next periodic save to write the file.
  static void MarkAsSaveIsRequired() { isSaveRequired = true; }
  static bool IsSaveRequired() { return isSaveRequired; }
  static bool IsSaveLoaded() { return isSaveLoaded; }
  static GlobalSave* GetGlobalSave() { return globalSave.get(); }

 private:
  static inline std::unique_ptr<GlobalSave> globalSave;
  static inline bool isSaveLoaded = false;
  static inline bool isSaveRequired = false;
};
