// Toggle: on/off value, its event and its check mark.
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

// Keeps the value and the check mark's fade in step. SetIsOn stores and fades before raising the
// event, so a listener sees the new state and setting the same value again ends there.
void Toggle::SetIsOn(bool value) {
  if (value == isOn_) return;
  isOn_ = value;
  UpdateGraphic();
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  isOn_ = value;
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetToggleFade(isOn_ ? 1.0f : 0.0f);
}

void Toggle::UpdateVisualState() {
  Selectable::UpdateVisualState();
  UpdateGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn_);
}

}  // namespace engine
