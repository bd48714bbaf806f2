// Selectable: interactability, press state and colour tints.
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Derives a widget's tint from its own flag, its active state and its canvas groups, plus two
// press flags that the pointer handlers set and disabling clears.
bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::UpdateVisualState() {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  Color tint = colors.normalColor;
  // Tested before the press, so a widget that loses interactability while held shows the disabled
  // tint.
  if (!IsInteractable())
    tint = colors.disabledColor;
  else if (isPressed())
    tint = colors.pressedColor;
  g->SetTransitionTint(tint * colors.colorMultiplier);
}

void Selectable::OnPointerDown(const PointerEventData&) {
  pressed_ = true;
  // isPressed() needs both flags, so the press shows without waiting for OnPressInside.
  inside_ = true;
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  inside_ = false;
}

void Selectable::OnEnable() { UISystem::Require().RegisterSelectable(this); }

void Selectable::OnDisable() {
  // Otherwise a widget disabled mid-press would still count as pressed when enabled again.
  pressed_ = inside_ = false;
  if (UISystem* ui = UISystem::Find()) ui->UnregisterSelectable(this);
  UpdateVisualState();
}

}  // namespace engine
