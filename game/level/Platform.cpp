#include "game/level/Platform.h"

void Platform::RunComboAnimation(ComboState) { ++comboAnimationsRun; }

void Platform::DestroySpikes() { hasSpikes = false; }

void Platform::DisableComboLook(bool) { isComboPlatform = false; }
