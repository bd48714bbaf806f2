#include "game/shell/SavedDataContainer.h"

// Every entry made with the record (at load or by the first request for its object) gets
// its text room then, so the flushes of play rewrite the text in place.
SavedDataContainer::SavedDataContainer(int h, std::unique_ptr<ISaveObject> object)
    : hash(h), restored(true), saveObject(std::move(object)) {
  ReserveText();
}

SavedDataContainer::SavedDataContainer(int h, std::string text)
    : hash(h), json(std::move(text)), restored(false) {
  ReserveText();
}

SavedDataContainer::SavedDataContainer(int h, std::string text, bool r)
    : hash(h), json(std::move(text)), restored(r) {
  ReserveText();
}

void SavedDataContainer::Flush() {
  if (saveObject) saveObject->Flush();
  if (restored && saveObject) saveObject->WriteJson(json);
}
