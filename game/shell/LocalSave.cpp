#include "game/shell/LocalSave.h"

#include <chrono>

#include "game/shell/SaveController.h"

namespace LocalSave {

void StampAndForceSave() {
  if (!SaveController::IsSaveLoaded()) return;
  if (auto* stamp = SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved))
    stamp->SetValue(FormatLocalDateTime(std::chrono::system_clock::now()));
  SaveController::ForceSave();
}

}  // namespace LocalSave
