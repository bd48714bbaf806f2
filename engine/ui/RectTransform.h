// RectTransform: the transform of a user-interface object, a rectangle placed relative
// to its parent's rectangle.
//
// Anchors (min and max, fractions of the parent's rectangle) give the reference area;
// sizeDelta is the size beyond the anchors' span; the pivot (fraction of the own
// rectangle) is the point that sits at anchoredPosition from the anchors' reference point
// and the point the object scales and rotates about. Equal anchors give a fixed-size
// rectangle; spread anchors stretch with the parent. Local scale and rotation are the
// Transform's.
//
// The Transform's local position is kept in step: changing anchors, pivot, position or
// size (here or on any ancestor) moves the object, and setting the Transform's position
// directly (a world position, a local position) updates anchoredPosition. World space of
// screen-space canvases is screen pixels with the origin at the bottom-left and y up.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal, Vertical };

  RectTransform();

  Vector2 anchorMin() const;
  void SetAnchorMin(Vector2 v);
  Vector2 anchorMax() const;
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const;
  void SetPivot(Vector2 v);
  /// Position of the pivot relative to the anchors' reference point, in parent units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 v);
  /// Size added to the span of the anchors.
  Vector2 sizeDelta() const;
  void SetSizeDelta(Vector2 v);
  /// Lower-left corner relative to the lower-left anchor, and upper-right corner
  /// relative to the upper-right anchor.
  Vector2 offsetMin() const;
  void SetOffsetMin(Vector2 v);
  Vector2 offsetMax() const;
  void SetOffsetMax(Vector2 v);
  /// Sets the size along one axis keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors at the parent's corners with the given insets: fills the parent.
  void Stretch(Vector2 offsetMin = {}, Vector2 offsetMax = {});

  /// The rectangle in local space (relative to the pivot).
  Rect rect() const;
  Vector2 size() const;
  /// Corners in local space: bottom-left, top-left, top-right, bottom-right.
  void GetLocalCorners(Vector3 corners[4]) const;
  /// Corners in world space, same order (screen pixels, y up, for screen-space canvases).
  void GetWorldCorners(Vector3 corners[4]) const;
  /// Axis-aligned bounds of the world corners.
  /// The axis-aligned rectangle around four corners (x and y only).
  static Rect BoundsOfCorners(const Vector3 c[4]);
  Rect worldRect() const;
  /// World position of the rectangle's centre.
  Vector3 worldCenter() const;
  /// The point in this rectangle's local space under a world point (x, y; z ignored).
  /// False when the transform can't be inverted (zero scale).
  bool WorldToLocal(Vector2 world, Vector2& local) const;
  /// Whether a world point lies inside the rectangle.
  bool ContainsWorldPoint(Vector2 world) const;

  /// The parent's RectTransform, or null.
  RectTransform* parentRect() const;

 protected:
  void OnTransformChanged() override;

 private:
  void EnsureInit() const;
  Vector2 AnchorReference() const;
  // Puts the Transform's local position where the anchored position says and passes
  // a changed rectangle on to the children.
  void Apply();

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchored_{};
  Vector2 sizeDelta_{100, 100};

  // State of the last Apply: the anchor reference point used, under which parent, and
  // the rectangle passed on to the children.
  Vector2 lastRef_{};
  Transform* lastParent_ = nullptr;
  Rect lastRect_{};
  bool init_ = false;
  bool applying_ = false;
};

/// The RectTransform of an object, or null when it has a plain Transform.
RectTransform* RectOf(GameObject* go);

}  // namespace engine
