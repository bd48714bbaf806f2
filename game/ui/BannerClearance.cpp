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
  if (h <= 0) return;
  // The span the page's controls take, and the band the banner leaves: the span is moved
  // into the band, and scaled down evenly only when it is taller than the band.
  const float lo = reachBelowCentre < 0 ? 0 : std::max(0.0f, h * 0.5f - reachBelowCentre);
  const float hi = reachAboveCentre < 0 ? h : std::min(h, h * 0.5f + reachAboveCentre);
  const float bandLo = std::min(bottom, h), bandHi = std::max(bandLo, h - top);
  float s = 1, shift = 0;  // a canvas height y is drawn at shift + s * y
  if (hi - lo <= bandHi - bandLo) {
    if (lo < bandLo) shift = bandLo - lo;
    else if (hi > bandHi) shift = bandHi - hi;
  } else {
    // A banner taller than most of the screen would shrink the page past use; a quarter
    // of its size is the floor.
    s = std::max(0.25f, (bandHi - bandLo) / (hi - lo));
    shift = bandLo - s * lo;
  }
  if (s == scale_ && bottom == bottom_ && top == top_ && shift == shift_) return;
  bottom_ = bottom;
  top_ = top;
  scale_ = s;
  shift_ = shift;
  self->SetLocalScale({s, s, 1});
  // The holder scales about its pivot, at half the canvas height.
  self->SetAnchoredPosition({0, shift + (s - 1) * h * 0.5f});
}
