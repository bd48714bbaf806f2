// Toggle: an on/off switch. A click flips it and raises onValueChanged; its check-mark
// graphic is shown while it is on. SetIsOnWithoutNotify changes it silently (a page
// filling itself from stored settings).
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public Selectable {
 public:
  UIEvent<bool> onValueChanged;
  /// Shown while on (its alpha is faded to 0 while off).
  Handle<Graphic> graphic;

  bool isOn() const { return isOn_; }
  /// Sets the value and raises onValueChanged when it changed.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick(const PointerEventData&) override;
  /// Shows or hides the check mark for the current value.
  void UpdateGraphic();
  void UpdateVisualState() override;

 private:
  bool isOn_ = false;
};

}  // namespace engine
