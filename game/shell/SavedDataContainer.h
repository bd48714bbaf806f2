// SavedDataContainer: one entry of the save record: the name hash, the JSON text of the
// object as of the last flush (or as loaded), and the live object once someone asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/shell/JsonLimits.h"
#include "game/shell/SaveObjects.h"

class SavedDataContainer {
 public:
  SavedDataContainer() = default;
  /// A new entry for a live object; it counts as restored.
  SavedDataContainer(int hash, std::unique_ptr<ISaveObject> saveObject);
  /// A loaded entry: text only, not yet restored.
  SavedDataContainer(int hash, std::string json);
  /// An entry as stored (hash, text, restored flag), with no live object.
  SavedDataContainer(int hash, std::string json, bool restored);

  int Hash() const { return hash; }
  const std::string& Json() const { return json; }
  bool Restored() const { return restored; }
  ISaveObject* SaveObject() const { return saveObject.get(); }
  /// Marks the entry as not yet asked for since the record was put in place, so the next
  /// request parses the stored text again.
  void ClearRestored() { restored = false; }
  /// Takes the other entry's hash, text and restored flag (not its live object), reusing
  /// this entry's text storage: the stored copy of a record is refilled at every save.
  void CopyStoredFrom(const SavedDataContainer& other) {
    hash = other.hash;
    ReserveText();
    json.assign(other.json);
    restored = other.restored;
  }

  /// Room for the text of a typical entry (a number, a flag, a date or a short list), so
  /// rewriting it as the value changes (a score gaining a digit) keeps the same buffer.
  static constexpr size_t kTextRoom = 64;
  void ReserveText() { json.reserve(kTextRoom); }

  /// Parses the stored text into a new T and makes it the live object.
  template <class T> T* Restore() {
    auto fresh = std::make_unique<T>();
    nlohmann::json parsed;
    if (ParseJsonLimited(json, parsed)) fresh->FromJson(parsed);
    T* raw = fresh.get();
    // Callers may still hold the object this replaces (a record put in place again):
    // keep it alive so their pointer stays valid, as a stale but harmless object.
    if (saveObject) replaced.push_back(std::move(saveObject));
    saveObject = std::move(fresh);
    restored = true;
    return raw;
  }

  /// Flushes the live object and, when it was restored, takes its text as the stored text;
  /// an entry nobody asked for since the load keeps its text untouched.
  void Flush();

 private:
  friend struct GlobalSaveCodec;
  int hash = 0;
  std::string json;
  bool restored = false;
  std::unique_ptr<ISaveObject> saveObject;
  std::vector<std::unique_ptr<ISaveObject>> replaced;
};
