// UIStoreScrollbar: the grid's scrollbar.
#include "game/store/UIStoreScrollbar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIFactory.h"

using namespace engine;

namespace {
RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }
}  // namespace

// The share of the content that the view shows, read afresh on each call. A missing scroll,
// content or view and content that fits all give 1, a full-length handle. A view of 600 over
// content of 2400 gives 0.25; over 6000 it would be 0.1, which kMinHandle raises to 0.15.
float UIStoreScrollbar::HandleSize() const {
  ScrollRect* s = scroll.Get();
  RectTransform* content = s ? s->content.Get() : nullptr;
  RectTransform* view = s ? (s->viewport.Get() ? s->viewport.Get() : s->rectTransform()) : nullptr;
  if (!content || !view) return 1;
  const float contentHeight = content->rect().height, viewHeight = view->rect().height;
  if (contentHeight <= viewHeight || contentHeight <= 0) return 1;
  return std::clamp(viewHeight / contentHeight, kMinHandle, 1.0f);
}

float UIStoreScrollbar::HandleCentre() const {
  ScrollRect* s = scroll.Get();
  const float size = HandleSize();
  const float p = s ? s->verticalNormalizedPosition() : 1;
  // The centre runs from size / 2 to 1 - size / 2, so the handle stays inside the track. With size
  // 0.25, position 1 gives 0.875 and position 0 gives 0.125.
  return size * 0.5f + (1 - size) * p;
}

void UIStoreScrollbar::LateUpdate() {
  RectTransform* h = handle.Get();
  if (!h) return;
  const float size = HandleSize(), centre = HandleCentre();
  const float lo = centre - size * 0.5f, hi = centre + size * 0.5f;
  // The anchors alone place the handle, so they are rewritten only when the scroll or the
  // content's height has moved them.
  if (h->anchorMin().y != lo || h->anchorMax().y != hi) {
    h->SetAnchors({0, lo}, {1, hi});
    h->SetSizeDelta({0, 0});
    h->SetAnchoredPosition({0, 0});
  }
}

void UIStoreScrollbar::ScrollTo(Vector2 worldPoint) {
  ScrollRect* s = scroll.Get();
  auto* track = static_cast<RectTransform*>(transform());
  Vector2 local;
  if (!s || !track || !track->WorldToLocal(worldPoint, local)) return;
  const Rect r = track->rect();
  const float size = HandleSize();
  // A full-length handle has nowhere to go, and a size of 1 would make the division below one by
  // zero.
  if (r.height <= 0 || size >= 1) return;
  // The handle's centre goes under the pointer.
  const float t = (local.y - r.y) / r.height;
  // Speed left from a flick would otherwise carry the grid on from the point chosen here.
  s->StopMovement();
  // The inverse of HandleCentre: with size 0.25, t 0.5 gives 0.375 / 0.75 = 0.5. A press within
  // half a handle of either end falls outside 0 to 1 and is clamped.
  s->SetVerticalNormalizedPosition(std::clamp((t - size * 0.5f) / (1 - size), 0.0f, 1.0f));
}

UIStoreScrollbar* UIStoreScrollbar::Build(Transform* parent, ScrollRect* scrollRect, Vector2 size) {
  Image* track = UIFactory::CreateImage(parent, "ScrollbarVertical", Color(1, 1, 1, 0.1f), Sprite::RoundedRect(size.x * 0.5f));
  RectOf(track)->SetSizeDelta(size);
  auto* bar = track->gameObject()->AddComponent<UIStoreScrollbar>();
  bar->scroll = scrollRect;
  Image* h = UIFactory::CreateImage(track->transform(), "Handle", Color(1, 1, 1, 0.55f), Sprite::RoundedRect(size.x * 0.5f));
  // The press passes through the handle to the track, whose component does the scrolling.
  h->raycastTarget = false;
  RectOf(h)->SetAnchors({0, 0}, {1, 1});
  RectOf(h)->SetSizeDelta({0, 0});
  bar->handle = RectOf(h);
  return bar;
}
