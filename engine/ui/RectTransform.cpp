// RectTransform: anchor layout kept in step with the Transform's local position.
#include "engine/ui/RectTransform.h"

namespace engine {

// Derives a rectangle from the parent's size, the anchors, the size delta and the pivot, and keeps
// the Transform's local position matching it. Setters initialise, store their values and call
// Apply, which moves the object and, when its rectangle changed, runs Apply on the child
// rectangles. In the other direction, OnTransformChanged turns a position set on the Transform
// back into an anchored position. Both directions share the reference point and parent remembered
// from the last pass.
RectTransform::RectTransform() = default;

RectTransform* RectOf(GameObject* go) {
  return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

RectTransform* RectTransform::parentRect() const {
  return dynamic_cast<RectTransform*>(parent());
}

void RectTransform::EnsureInit() const {
  if (init_) return;
  auto* self = const_cast<RectTransform*>(this);
  // Set before Apply, which calls back here while the flag is false and would otherwise recurse
  // without end.
  self->init_ = true;
  self->lastRect_ = Rect(-1e30f, -1e30f, -1, -1);  // forces the first hand-over to children
  self->Apply();
}

Rect RectTransform::rect() const {
  EnsureInit();
  // Without a parent rectangle the anchors span nothing and the size is sizeDelta alone. Anchors 0
  // to 1 in a parent 200 wide with sizeDelta -20 give 180, and pivot 0.5 puts the left edge at
  // -90.
  Vector2 parentSize{};
  if (RectTransform* p = parentRect()) parentSize = p->size();
  const Vector2 size{(anchorMax_.x - anchorMin_.x) * parentSize.x + sizeDelta_.x,
                     (anchorMax_.y - anchorMin_.y) * parentSize.y + sizeDelta_.y};
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::size() const {
  const Rect r = rect();
  return {r.width, r.height};
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return {};
  // The parent's rectangle is relative to its own pivot, the origin of this object's local
  // position. With x -100 and width 200, anchors 0.25 and 0.75 lie at -50 and 50, and pivot 0.5
  // picks 0 between them.
  const Rect pr = p->rect();
  const Vector2 lo{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  const Vector2 hi{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  return {lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
}

void RectTransform::Apply() {
  if (!init_) {
    EnsureInit();  // calls Apply itself
    return;
  }
  const Vector2 ref = AnchorReference();
  lastRef_ = ref;
  lastParent_ = parent();
  const Vector3 lp = localPosition();
  const Vector3 target{ref.x + anchored_.x, ref.y + anchored_.y, lp.z};
  if (lp.x != target.x || lp.y != target.y) {
    // Keeps OnTransformChanged from reading this move back as one made from outside.
    applying_ = true;
    SetLocalPosition(target);
    applying_ = false;
  }
  const Rect r = rect();
  // The rectangle is pivot-relative, so a pure move leaves it equal and the children need no new
  // layout; a size or pivot change reaches them.
  if (!(r == lastRect_)) {
    lastRect_ = r;
    for (int i = 0; i < childCount(); ++i)
      if (auto* c = dynamic_cast<RectTransform*>(GetChild(i))) c->Apply();
  }
}

void RectTransform::OnTransformChanged() {
  if (applying_) return;
  if (!init_) {
    EnsureInit();
    return;
  }
  const Vector3 lp = localPosition();
  if (parent() != lastParent_) {
    // Re-parented: the object keeps the place the Transform gave it, so the anchored
    // position is read back against the new parent, and our size may follow it.
    lastParent_ = parent();
    // Must precede the subtraction: measured from the new parent's reference, the anchored
    // position makes Apply aim at the place the object already has.
    lastRef_ = AnchorReference();
    anchored_ = {lp.x - lastRef_.x, lp.y - lastRef_.y};
    Apply();
    return;
  }
  // Someone set the position directly (world or local): read the anchored position back.
  if (lp.x != lastRef_.x + anchored_.x || lp.y != lastRef_.y + anchored_.y)
    anchored_ = {lp.x - lastRef_.x, lp.y - lastRef_.y};
}

Vector2 RectTransform::anchorMin() const { return anchorMin_; }
Vector2 RectTransform::anchorMax() const { return anchorMax_; }
Vector2 RectTransform::pivot() const { return pivot_; }
Vector2 RectTransform::sizeDelta() const { return sizeDelta_; }

Vector2 RectTransform::anchoredPosition() const {
  EnsureInit();
  // Catches a parent change not yet taken in, so the value returned is relative to the current
  // parent.
  if (parent() != lastParent_) const_cast<RectTransform*>(this)->OnTransformChanged();
  return anchored_;
}

void RectTransform::SetAnchorMin(Vector2 v) {
  EnsureInit();
  anchorMin_ = v;
  Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  EnsureInit();
  anchorMax_ = v;
  Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  EnsureInit();
  anchorMin_ = min;
  anchorMax_ = max;
  Apply();
}

void RectTransform::SetPivot(Vector2 v) {
  EnsureInit();
  pivot_ = v;
  Apply();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  EnsureInit();
  anchored_ = v;
  Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
  EnsureInit();
  sizeDelta_ = v;
  Apply();
}

Vector2 RectTransform::offsetMin() const {
  const Vector2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot_.x, a.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
  const Vector2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot_.x), a.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
  // Keeps the upper-right corner still. Moving the left edge by 10 with pivot 0.25 takes 10 off
  // the width and moves the pivot by 7.5.
  const Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchored_ += Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  // Keeps the lower-left corner still: 10 more width with pivot 0.25 moves the pivot by 2.5.
  const Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  anchored_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
  Apply();
}

// Solves the size formula in rect() for sizeDelta: 250 wide, stretched over a parent of 300,
// stores -50. With spread anchors the size still follows later parent changes.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  EnsureInit();
  Vector2 parentSize{};
  if (RectTransform* p = parentRect()) parentSize = p->size();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - (anchorMax_.x - anchorMin_.x) * parentSize.x;
  else
    sizeDelta_.y = size - (anchorMax_.y - anchorMin_.y) * parentSize.y;
  Apply();
}

// Insets at the upper right are negative: {10, 10} and {-10, -10} leave a margin of 10 on each
// side.
void RectTransform::Stretch(Vector2 offMin, Vector2 offMax) {
  EnsureInit();
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  // With anchors at the corners: size = -offMin + offMax, position from the pivot.
  sizeDelta_ = {offMax.x - offMin.x, offMax.y - offMin.y};
  anchored_ = {offMin.x + sizeDelta_.x * pivot_.x, offMin.y + sizeDelta_.y * pivot_.y};
  Apply();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
  const Rect r = rect();
  c[0] = {r.xMin(), r.yMin(), 0};
  c[1] = {r.xMin(), r.yMax(), 0};
  c[2] = {r.xMax(), r.yMax(), 0};
  c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
  GetLocalCorners(c);
  const Matrix4x4 m = localToWorldMatrix();
  for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint3x4(c[i]);
}

Rect RectTransform::worldRect() const {
  Vector3 c[4];
  GetWorldCorners(c);
  return BoundsOfCorners(c);
}

// Takes minima and maxima over all four corners because rotation or negative scale can make any of
// them the extreme one.
Rect RectTransform::BoundsOfCorners(const Vector3 c[4]) {
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vector3 RectTransform::worldCenter() const {
  const Rect r = rect();
  return TransformPoint({r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0});
}

bool RectTransform::WorldToLocal(Vector2 world, Vector2& local) const {
  // Project along the local z axis onto the rectangle's plane (z = 0 locally).
  const Matrix4x4 m = localToWorldMatrix();
  // Inverts only the x and y part of the matrix, which is enough because local z is 0.
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1);
  const float det = a * d - b * c;
  // Zero scale or a rectangle turned edge-on has no inverse; `local` is then left unwritten.
  if (std::fabs(det) < 1e-12f) return false;
  const float x = world.x - m.at(0, 3), y = world.y - m.at(1, 3);
  local = {(d * x - b * y) / det, (-c * x + a * y) / det};
  return true;
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
  Vector2 local;
  if (!WorldToLocal(world, local)) return false;
  const Rect r = rect();
  // All four edges count as inside.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
