// TapZone: an area of a page that reacts to a press at once (on the pointer going down,
// as the game's taps do) rather than on release like a button. The area is the graphic
// on the same object (a clear image catches the pointer).
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerTarget.h"

class TapZone : public engine::Component, public engine::PointerTarget {
 public:
  std::function<void()> onTap;

  bool WantsPress() const override { return true; }
  void OnPointerDown(const engine::PointerEventData&) override {
    if (onTap) onTap();
  }
};
