// PointerTarget: what a widget implements to receive routed pointer events.
//
// The UI system finds the topmost graphic under the pointer and walks up from its
// object to the first component that wants the event: presses and clicks (buttons,
// toggles, drop-downs), drags and wheel scrolls (scroll areas). Positions are in UI world
// space: screen pixels with the origin at the bottom-left and y up.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct PointerEventData {
  Vector2 position;
  Vector2 pressPosition;
  /// Movement since the previous event of this press.
  Vector2 delta;
  /// Wheel movement (positive: away from the user).
  float scrollDelta = 0;
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;

  /// Press and click: the pointer went down on the widget, came up, and (click) came up
  /// over the same widget without the press turning into a drag.
  virtual bool WantsPress() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  /// While pressed, the pointer moved off the widget (false) or back over it (true).
  virtual void OnPressInside(bool) {}

  /// Drags: once the pointer moves far enough while held, the nearest drag target above
  /// the pressed graphic takes over (and the press is cancelled, with no click).
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}

  /// The mouse wheel over the widget.
  virtual bool WantsScroll() const { return false; }
  virtual void OnScroll(const PointerEventData&) {}
};

}  // namespace engine
