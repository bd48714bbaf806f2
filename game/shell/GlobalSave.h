// GlobalSave: the save record. Holds the entries in creation order and, at every flush,
// a copy of them as the array the save file stores.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/shell/SavedDataContainer.h"

/// The stored form of one entry (what the file keeps and what a load restores from).
struct SavedEntry {
  int hash = 0;
  std::string json;
  bool Restored = false;
};

class GlobalSave {
 public:
  /// Entries in creation order.
  std::vector<std::unique_ptr<SavedDataContainer>> saveObjectsList;
  /// Copy of the entries made at the last flush.
  std::vector<SavedEntry> saveObjects;

  /// The name hash under which an entry is stored (part of the save file: never change it).
  static int NameHash(const std::string& uniqueName);

  /// The live object of type T for the hash: restored from its text on first request,
  /// created with defaults when there is no entry yet. Null, with an error logged, when the
  /// entry already holds an object of another type.
  template <class T> T* GetSaveObject(int hash);
  template <class T> T* GetSaveObject(const std::string& uniqueName) {
    return GetSaveObject<T>(NameHash(uniqueName));
  }

  /// Flushes every entry and copies the list into saveObjects.
  void Flush();
  /// Rebuilds the working list from stored entries; every entry starts not restored.
  void RestoreEntries(const std::vector<SavedEntry>& entries);
};

template <class T> T* GlobalSave::GetSaveObject(int hash) {
  for (auto& entry : saveObjectsList) {
    if (entry->Hash() != hash) continue;
    if (!entry->Restored()) return entry->template Restore<T>();
    if (auto* typed = dynamic_cast<T*>(entry->SaveObject())) return typed;
    engine::Log::Error("[Save Controller]: the save object with hash " + std::to_string(hash) +
                       " is already in use with another type");
    return nullptr;
  }
  auto fresh = std::make_unique<T>();
  T* raw = fresh.get();
  saveObjectsList.push_back(std::make_unique<SavedDataContainer>(hash, std::move(fresh)));
  return raw;
}
