// Button: click handling.
#include "engine/ui/Button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
