// BannerClearance: fits a page's holder into the part of the canvas a banner leaves free.
#include "game/ui/BannerClearance.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/AdsManager.h"

using namespace engine;

BannerClearance* BannerClearance::Wrap(Transform* canvasRoot, float pivotX) {
  GameObject* holder = UIFactory::CreateObject("Content", canvasRoot);
  RectTransform* r = RectOf(holder);
  r->Stretch();
  r->SetPivot({pivotX, 0.5f});
  r->SetAnchoredPosition({0, 0});
  return holder->AddComponent<BannerClearance>();
}

void BannerClearance::LateUpdate() { Refresh(); }

void BannerClearance::Refresh() {
  auto* self = static_cast<RectTransform*>(transform());
  auto* area = static_cast<RectTransform*>(transform()->parent());
  Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!area || !canvas) return;
  float bottom = 0, top = 0;
  Rect banner;
  const float k = canvas->scaleFactor();
  if (k > 0 && AdsManager::ShownBannerRect(banner)) {
    // The banner hugs one edge; what it covers of the canvas is measured from that edge.
    const float screenH = float(Screen::height());
    if (banner.center().y < screenH * 0.5f) bottom = std::max(0.0f, banner.yMax() / k) + margin;
    else top = std::max(0.0f, (screenH - banner.yMin()) / k) + margin;
  }
  const float h = area->rect().height;
  // A banner taller than most of the screen would shrink the page past use; a quarter of
  // its size is the floor.
  const float s = h > 0 ? std::clamp((h - bottom - top) / h, 0.25f, 1.0f) : 1.0f;
  if (s == scale_ && bottom == bottom_ && top == top_) return;
  bottom_ = bottom;
  top_ = top;
  scale_ = s;
  self->SetLocalScale({s, s, 1});
  // The scaled band's centre sits midway between the insets.
  self->SetAnchoredPosition({0, (bottom - top) * 0.5f});
}
