#include "game/level/ColorsController.h"

void ColorsController::SetNextLevelPreset(int) {
  if (instance) ++instance->levelChanges;
}
void ColorsController::SetUltraPreset() {
  if (instance) instance->ultraActive = true;
}
void ColorsController::OnUltraComboBroke() {
  if (instance) instance->ultraActive = false;
}
