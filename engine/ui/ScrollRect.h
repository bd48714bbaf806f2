// ScrollRect: a scroll area. Its content rectangle (a child of the viewport) moves
// under the viewport when dragged or scrolled with the wheel, within the content's
// bounds (Clamped) or freely; a released drag glides on with inertia. Put a RectMask2D
// on the viewport to clip the content to it.
//
// The normalized position is (0, 0) with the content's bottom-left at the viewport's
// bottom-left and (1, 1) with its top-right there; (0, 1) shows the top of a list.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public UIBehaviour, public PointerTarget {
 public:
  enum class MovementType { Unrestricted, Clamped };

  Handle<RectTransform> content;
  /// The visible area; the scroll rect's own rectangle when empty.
  Handle<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  bool inertia = true;
  /// Fraction of the glide speed kept after one second.
  float decelerationRate = 0.135f;
  /// Canvas units moved per wheel step.
  float scrollSensitivity = 40;
  /// Raised with the normalized position whenever the content moves.
  UIEvent<Vector2> onValueChanged;

  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  bool WantsDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData&) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData&) override;
  bool WantsScroll() const override { return true; }
  void OnScroll(const PointerEventData& e) override;

  void LateUpdate() override;

 private:
  RectTransform* View() const;
  // Content bounds in the viewport's local space.
  bool Bounds(Rect& view, Rect& contentBounds) const;
  // Moves the content by a delta in viewport units, clamping when asked; returns the
  // part of the delta that was refused by the clamp.
  Vector2 MoveContent(Vector2 delta);

  Vector2 velocity_{};
  Vector2 frameDrag_{};  // dragged this frame, for the glide speed
  bool dragging_ = false;
  bool dragEnded_ = false;
  Vector2 lastNormalized_{-1, -1};
};

}  // namespace engine
