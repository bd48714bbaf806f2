// FirstRunHintStore: the hint's flag in the engine's stored settings.
#include "game/ui/FirstRunHintStore.h"

#include "engine/core/StoredSettings.h"

using engine::StoredSettings;

bool FirstRunHintDone() { return StoredSettings::GetInt(kFirstRunHintDoneKey, 0) != 0; }

void SetFirstRunHintDone() {
  StoredSettings::SetInt(kFirstRunHintDoneKey, 1);
  // At once rather than at the next timed flush: the game may be closed right after.
  StoredSettings::Save();
}
