// ScrollRect: dragging, wheel scrolling, clamping and inertia of a content rectangle.
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.Get()) return v;
  return rectTransform();
}

bool ScrollRect::Bounds(Rect& view, Rect& cb) const {
  RectTransform* v = View();
  RectTransform* c = content.Get();
  if (!v || !c) return false;
  view = v->rect();
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const Vector3& w : corners) {
    Vector2 l;
    if (!v->WorldToLocal({w.x, w.y}, l)) return false;
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
    hi = {std::max(hi.x, l.x), std::max(hi.y, l.y)};
  }
  cb = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

Vector2 ScrollRect::MoveContent(Vector2 delta) {
  RectTransform* c = content.Get();
  Rect view, cb;
  if (!c || !Bounds(view, cb)) return {};
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vector2 moved = delta;
  if (movementType == MovementType::Clamped) {
    // Per axis: content larger than the view keeps covering it; smaller content stays
    // pinned to the top (vertical) or left (horizontal).
    auto clampAxis = [](float lo, float size, float viewLo, float viewSize, float d, bool topPin) {
      const float nlo = lo + d;
      if (size <= viewSize) return (topPin ? (viewLo + viewSize - size) : viewLo) - lo;
      const float minLo = viewLo + viewSize - size, maxLo = viewLo;
      return std::clamp(nlo, minLo, maxLo) - lo;
    };
    moved.x = horizontal ? clampAxis(cb.x, cb.width, view.x, view.width, delta.x, false) : 0;
    moved.y = vertical ? clampAxis(cb.y, cb.height, view.y, view.height, delta.y, true) : 0;
  }
  // Content is a child of the viewport: viewport units are its parent units (up to the
  // content's own parent chain, which the ratio of scales accounts for).
  if (moved.x != 0 || moved.y != 0) {
    const Vector2 ap = c->anchoredPosition();
    Vector2 scale{1, 1};
    if (RectTransform* p = c->parentRect(); p && p != View()) {
      const Vector3 ps = p->lossyScale(), vs = View()->lossyScale();
      scale = {vs.x / (ps.x != 0 ? ps.x : 1), vs.y / (ps.y != 0 ? ps.y : 1)};
    }
    c->SetAnchoredPosition({ap.x + moved.x * scale.x, ap.y + moved.y * scale.y});
  }
  const Vector2 np = normalizedPosition();
  if (np != lastNormalized_) {
    lastNormalized_ = np;
    onValueChanged.Invoke(np);
  }
  return delta - moved;
}

Vector2 ScrollRect::normalizedPosition() const {
  Rect view, cb;
  if (!Bounds(view, cb)) return {0, 1};
  auto axis = [](float lo, float size, float viewLo, float viewSize, float fits) {
    if (size <= viewSize + 1e-4f) return fits;
    return Mathf::Clamp01((viewLo - lo) / (size - viewSize));
  };
  return {axis(cb.x, cb.width, view.x, view.width, 0), axis(cb.y, cb.height, view.y, view.height, 1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  Rect view, cb;
  if (!Bounds(view, cb)) return;
  Vector2 d{};
  if (cb.width > view.width) d.x = (view.x - Mathf::Clamp01(p.x) * (cb.width - view.width)) - cb.x;
  if (cb.height > view.height)
    d.y = (view.y - Mathf::Clamp01(p.y) * (cb.height - view.height)) - cb.y;
  const bool h = horizontal, v = vertical;
  horizontal = vertical = true;  // setting the position works on both axes
  MoveContent(d);
  horizontal = h;
  vertical = v;
  velocity_ = {};
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
  velocity_ = {};
  frameDrag_ = {};
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* v = View();
  if (!v) return;
  const Vector3 s = v->lossyScale();
  const Vector2 d{e.delta.x / (s.x != 0 ? s.x : 1), e.delta.y / (s.y != 0 ? s.y : 1)};
  MoveContent(d);
  frameDrag_ += Vector2{horizontal ? d.x : 0, vertical ? d.y : 0};
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
  dragEnded_ = true;
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  velocity_ = {};
  // Wheel away from the user shows what lies above: the content moves down.
  if (vertical)
    MoveContent({0, -e.scrollDelta * scrollSensitivity});
  else
    MoveContent({e.scrollDelta * scrollSensitivity, 0});
}

void ScrollRect::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  if (dragging_ || dragEnded_) {
    // The glide speed follows the drag's speed per frame, smoothed over a few frames.
    if (dt > 0) velocity_ = Vector2::Lerp(velocity_, frameDrag_ / dt, std::min(1.0f, dt * 10));
    frameDrag_ = {};
    dragEnded_ = false;
    if (dragging_) return;
  }
  if (!inertia || (velocity_.x == 0 && velocity_.y == 0) || dt <= 0) return;
  const Vector2 refused = MoveContent(velocity_ * dt);
  velocity_ *= std::pow(decelerationRate, dt);
  // Hitting an end stops the glide on that axis (rounding leaves tiny refusals).
  if (std::fabs(refused.x) > 1e-3f) velocity_.x = 0;
  if (std::fabs(refused.y) > 1e-3f) velocity_.y = 0;
  if (std::fabs(velocity_.x) < 1) velocity_.x = 0;
  if (std::fabs(velocity_.y) < 1) velocity_.y = 0;
}

}  // namespace engine
