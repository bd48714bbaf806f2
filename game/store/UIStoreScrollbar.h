// UIStoreScrollbar: the thin vertical scrollbar beside the store's grid. Its handle shows
// which part of the grid is in view and how much of it; pressing or dragging along the
// track scrolls the grid to that point.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerTarget.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

class UIStoreScrollbar : public engine::Component, public engine::PointerTarget {
 public:
  engine::Handle<engine::ScrollRect> scroll;
  engine::Handle<engine::RectTransform> handle;
  /// Shortest handle, as a fraction of the track.
  static constexpr float kMinHandle = 0.15f;

  /// Fraction of the track the handle covers and the handle's centre (0 bottom, 1 top).
  float HandleSize() const;
  float HandleCentre() const;

  void LateUpdate() override;

  bool WantsPress() const override { return true; }
  void OnPointerDown(const engine::PointerEventData& e) override { ScrollTo(e.position); }
  bool WantsDrag() const override { return true; }
  void OnDrag(const engine::PointerEventData& e) override { ScrollTo(e.position); }

  /// A track of `size` under parent following `scrollRect`.
  static UIStoreScrollbar* Build(engine::Transform* parent, engine::ScrollRect* scrollRect, engine::Vector2 size);

 private:
  void ScrollTo(engine::Vector2 worldPoint);
};
