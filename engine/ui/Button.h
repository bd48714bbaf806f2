// Button: raises onClick when pressed and released over it while interactable. A button
// marked isDefault is the one Enter activates on its page (the confirm button of a
// pop-up), unless another widget has the keyboard focus.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
 public:
  UIEvent<> onClick;
  bool isDefault = false;

  /// Clicks the button from code or the keyboard: raises onClick if interactable.
  void Press();

  void OnPointerClick(const PointerEventData&) override { Press(); }
};

}  // namespace engine
