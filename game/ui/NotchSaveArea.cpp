// NotchSaveArea: safe-area anchors for the panels of the main canvas.
#include "game/ui/NotchSaveArea.h"

#include "engine/render/Screen.h"

void NotchSaveArea::Refresh() {
  int w = engine::Screen::width();
  int h = engine::Screen::height();
  // The screen reports the safe area from the top-left with y down; anchors count from
  // the bottom-left with y up.
  engine::Rect top = engine::Screen::safeArea();
  engine::Rect area(top.x, static_cast<float>(h) - (top.y + top.height), top.width, top.height);
  ScreenOrientation orientation = w >= h ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
  if (applied_ && area == lastSafeArea && w == lastScreenSize[0] && h == lastScreenSize[1] &&
      orientation == lastOrientation)
    return;
  applied_ = true;
  lastSafeArea = area;
  lastScreenSize[0] = w;
  lastScreenSize[1] = h;
  lastOrientation = orientation;
  ApplySafeArea(area, w, h);
}

void NotchSaveArea::ApplySafeArea(engine::Rect area, int screenWidth, int screenHeight) {
  if (!ConformX) {
    area.x = 0;
    area.width = static_cast<float>(screenWidth);
  }
  if (!ConformY) {
    area.y = 0;
    area.height = static_cast<float>(screenHeight);
  }
  if (screenWidth <= 0 || screenHeight <= 0 || area.width <= 0 || area.height <= 0) return;
  const float sw = static_cast<float>(screenWidth), sh = static_cast<float>(screenHeight);
  engine::Vector2 anchorMin(area.x / sw, area.y / sh);
  engine::Vector2 anchorMax((area.x + area.width) / sw, (area.y + area.height) / sh);
  for (auto& panel : safePanels)
    if (panel) panel->SetAnchors(anchorMin, anchorMax);
}
