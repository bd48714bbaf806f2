#include "game/shell/LocalSave.h"

#include <chrono>

#include "game/shell/SaveController.h"

namespace LocalSave {

void StampAndForceSave(std::chrono::system_clock::time_point now) {
  if (!SaveController::IsSaveLoaded()) return;
  if (auto* stamp = SaveController::GetSaveObject<SimpleStringSave>(SaveController::last_saved)) {
    char text[32];  // formatted here and copied into the stamp's own storage
    stamp->AssignText(FormatLocalDateTime(now, text));
  }
  SaveController::ForceSave();
}

}  // namespace LocalSave
