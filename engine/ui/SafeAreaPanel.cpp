// SafeAreaPanel: safe rectangle to anchors.
#include "engine/ui/SafeAreaPanel.h"

#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Turns the screen's safe area into anchor fractions, with an axis that isn't followed spanning
// the full screen. The inputs of the last pass are remembered, so repeated calls return early
// unless forced. Enabling registers the panel with the UI system and forces a pass; disabling
// unregisters it.
void SafeAreaPanel::Refresh(bool force) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const int w = Screen::width(), h = Screen::height();
  Rect safe = Screen::safeArea();  // top-left origin, y down
  if (!force && safe == lastSafe_ && w == lastW_ && h == lastH_ && conformX == lastX_ &&
      conformY == lastY_)
    return;
  lastSafe_ = safe;
  lastW_ = w;
  lastH_ = h;
  lastX_ = conformX;
  lastY_ = conformY;
  // Anchors count from the bottom-left.
  Rect r{safe.x, float(h) - (safe.y + safe.height), safe.width, safe.height};
  if (!conformX) {
    r.x = 0;
    r.width = float(w);
  }
  if (!conformY) {
    r.y = 0;
    r.height = float(h);
  }
  // Keeps the previous anchors and avoids dividing by zero.
  if (r.width <= 0 || r.height <= 0 || w <= 0 || h <= 0) return;
  rt->SetAnchors({r.x / float(w), r.y / float(h)},
                 {(r.x + r.width) / float(w), (r.y + r.height) / float(h)});
}

void SafeAreaPanel::OnEnable() {
  UISystem::Require().RegisterSafeArea(this);
  Refresh(true);
}

void SafeAreaPanel::OnDisable() {
  if (UISystem* ui = UISystem::Find()) ui->UnregisterSafeArea(this);
}

}  // namespace engine
