// FirstRunHintStore: the hint's flag in the engine's stored settings.
#include "game/ui/FirstRunHintStore.h"

#include <string>

#include "engine/core/StoredSettings.h"

using engine::StoredSettings;

namespace {
// The key as a string made with the program: the flag is set in play, where building it
// from the literal would take a buffer (it is past the inline string length).
const std::string kDoneKey = kFirstRunHintDoneKey;
}  // namespace

bool FirstRunHintDone() { return StoredSettings::GetInt(kFirstRunHintDoneKey, 0) != 0; }

void SetFirstRunHintDone() {
  StoredSettings::SetInt(kDoneKey, 1);
  // At once rather than at the next timed flush: the game may be closed right after.
  StoredSettings::Save();
}

void ReserveFirstRunHintDone() { StoredSettings::ReserveKey(kFirstRunHintDoneKey); }
