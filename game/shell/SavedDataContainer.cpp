#include "game/shell/SavedDataContainer.h"

SavedDataContainer::SavedDataContainer(int h, std::unique_ptr<ISaveObject> object)
    : hash(h), restored(true), saveObject(std::move(object)) {}

SavedDataContainer::SavedDataContainer(int h, std::string text)
    : hash(h), json(std::move(text)), restored(false) {}

void SavedDataContainer::Flush() {
  if (saveObject) saveObject->Flush();
  if (restored && saveObject) json = saveObject->ToJson().dump();
}
