#include "game/ui/UIBusyOverlay.h"

namespace UIBusyOverlay {

namespace {
int shown = 0;
}

void Show() { ++shown; }
void Hide() {
  if (shown > 0) --shown;
}
bool IsShown() { return shown > 0; }
void Reset() { shown = 0; }

}  // namespace UIBusyOverlay
