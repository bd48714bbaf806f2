// Canvas: the root of a user-interface tree drawn in screen space over the 3D view.
//
// A root canvas covers the screen: its RectTransform is sized to the screen in canvas
// units and scaled by its CanvasScaler (on the same object), so world space under it is
// screen pixels (origin bottom-left, y up). Canvases draw in order of sortingOrder
// (equal orders in the order they were enabled); a nested canvas draws with its parent,
// in hierarchy order, unless it overrides sorting, which lets a pop-up or the loading
// screen sit above everything else. Disabling the Canvas component hides its tree and
// takes it out of pointer routing without deactivating the objects.
#pragma once

#include <cstdint>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasScaler;

class Canvas : public UIBehaviour {
 public:
  Canvas() { uiKind_ = kCanvas; }

  int sortingOrder = 0;
  /// Nested canvases only: draw as a separate layer by sortingOrder.
  bool overrideSorting = false;
  /// Tab and Shift+Tab move the keyboard focus between the widgets of this layer while it
  /// is the topmost one with widgets. Off by default: only pages that show which widget
  /// has the focus (a ring, a highlight) turn it on, so Enter never presses a button the
  /// player can't see is chosen.
  bool tabNavigation = false;

  /// True when no enabled canvas lies above this one.
  bool isRootCanvas() const;
  /// The outermost canvas above (or this one).
  Canvas* rootCanvas() const;
  /// Screen pixels per canvas unit (the root canvas's scale).
  float scaleFactor() const;
  /// Sorting order in effect: own when root or overriding, else the parent layer's.
  int effectiveSortingOrder() const;

  /// Fits a root canvas to the screen size (and its scaler); the UI system calls it
  /// every frame, builders may call it at once to lay out against the right size.
  void RefreshLayout();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Order in which canvases were enabled (ties of sortingOrder).
  uint64_t enableSerial() const { return serial_; }

 private:
  float scale_ = 1;
  uint64_t serial_ = 0;
};

}  // namespace engine
