/*
 * Chooses on each call between the start-up object's save routine and a direct stamped write.
 */
#include "game/store/StoreSave.h"

#include "game/shell/Initialiser.h"
#include "game/shell/LocalSave.h"

namespace StoreSave {

void Now() {
  if (Initialiser* init = Initialiser::instance) init->StartRoutine(init->SaveData(true, false));
  else LocalSave::StampAndForceSave();
}

}  // namespace StoreSave
