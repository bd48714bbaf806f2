#include "game/shell/SavedDataContainer.h"

SavedDataContainer::SavedDataContainer(int h, std::unique_ptr<ISaveObject> object)
    : hash(h), restored(true), saveObject(std::move(object)) {}

SavedDataContainer::SavedDataContainer(int h, std::string text)
    : hash(h), json(std::move(text)), restored(false) {}

SavedDataContainer::SavedDataContainer(int h, std::string text, bool r)
    : hash(h), json(std::move(text)), restored(r) {}

void SavedDataContainer::Flush() {
  if (saveObject) saveObject->Flush();
  if (restored && saveObject) saveObject->WriteJson(json);
}
