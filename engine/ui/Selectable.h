// Selectable: base of the widgets the player presses (buttons, toggles, drop-downs):
// the interactable flag, the press state and the colour tints of its target graphic for
// the normal, pressed and disabled states.
//
// A selectable takes the pointer only while it is interactable, active and enabled, and
// every canvas group above it allows interaction; otherwise it shows the disabled tint
// and presses on it do nothing (they are still caught, not passed to what lies beneath).
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::white();
  Color pressedColor = Color::FromRGBA8(200, 200, 200);
  Color disabledColor = Color::FromRGBA8(200, 200, 200, 128);
  float colorMultiplier = 1;
};

class Selectable : public UIBehaviour, public PointerTarget {
 public:
  bool interactable = true;
  /// The graphic tinted for the widget's state (usually its background image).
  Handle<Graphic> targetGraphic;
  ColorBlock colors;

  /// Interactable, active and enabled, and allowed by every canvas group above.
  bool IsInteractable() const;
  /// Held down with the pointer over it.
  bool isPressed() const { return pressed_ && inside_; }

  /// Applies the tint of the current state to the target graphic (the UI system calls
  /// it before drawing).
  virtual void UpdateVisualState();

  bool WantsPress() const override { return true; }
  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPressInside(bool inside) override { inside_ = inside; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace engine
