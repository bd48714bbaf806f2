// Canvas: screen fitting of root canvases and registration with the UI system.
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Fits root canvases to the screen and answers nesting questions by walking up the transform
// parents. Awake and OnEnable both run RefreshLayout, which stores the scale on the root alone, so
// nested canvases read it through rootCanvas. OnEnable also stamps the enable serial and registers
// with the UI system, which OnDisable undoes.
RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool GroupsAllowInteraction(const GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
    for (const auto& c : t->gameObject()->components()) {
      auto* ui = dynamic_cast<const UIBehaviour*>(c.get());
      if (!ui || ui->uiKind() != UIBehaviour::kCanvasGroup || !ui->enabled()) continue;
      auto* g = static_cast<const CanvasGroup*>(ui);
      // Tested before ignoreParentGroups, so a group that ignores its parents can still block
      // interaction itself. With no group found, or a null object, the answer is true.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) return true;
    }
  }
  return true;
}

namespace {
Canvas* ParentCanvas(const Canvas* c) {
  // The walk starts at the parent, so a canvas never finds itself.
  for (Transform* t = c->transform()->parent(); t; t = t->parent())
    if (auto* pc = t->gameObject()->GetComponent<Canvas>()) return pc;
  return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(this) == nullptr; }

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* p = ParentCanvas(c)) c = p;
  return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  return root->scale_;
}

int Canvas::effectiveSortingOrder() const {
  const Canvas* c = this;
  while (!c->overrideSorting) {
    Canvas* p = ParentCanvas(c);
    if (!p) break;
    c = p;
  }
  return c->sortingOrder;
}

void Canvas::RefreshLayout() {
  if (!isRootCanvas()) return;
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const Vector2 screen{float(Screen::width()), float(Screen::height())};
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  float s = scaler ? scaler->ComputeScaleFactor(screen) : 1.0f;
  // Written as a negated test so that NaN also falls back to 1; s divides the screen size below.
  if (!(s > 0)) s = 1.0f;
  scale_ = s;
  // A 1920x1080 screen at scale 1.5 gives a canvas of 1280x720 units.
  const Vector2 size{screen.x / s, screen.y / s};
  // Each setter runs only on a difference, so repeated calls with an unchanged screen write
  // nothing.
  if (rt->anchorMin() != Vector2{0, 0} || rt->anchorMax() != Vector2{0, 0})
    rt->SetAnchors({0, 0}, {0, 0});
  if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
  if (rt->localScale() != Vector3{s, s, 1}) rt->SetLocalScale({s, s, 1});
  if (rt->localRotation() != Quaternion::identity()) rt->SetLocalRotation(Quaternion::identity());
  // The pivot sits at the screen's centre, so the lower-left corner is world (0, 0).
  const Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
  if (rt->parent()) {
    const Vector3 p = rt->position();
    if (p.x != centre.x || p.y != centre.y) rt->SetPosition({centre.x, centre.y, p.z});
  } else if (rt->anchoredPosition() != centre) {
    rt->SetAnchoredPosition(centre);
  }
}

void Canvas::Awake() {
  if (!rectTransform())
    Log::Error("Canvas - '" + gameObject()->name + "' needs a RectTransform (GameObject::CreateWith)");
  RefreshLayout();
}

void Canvas::OnEnable() {
  static uint64_t serial = 0;
  // Enabling again takes a new, higher serial, which moves the canvas behind its equals in the tie
  // order.
  serial_ = ++serial;
  UISystem::Require().RegisterCanvas(this);
  RefreshLayout();
}

void Canvas::OnDisable() {
  if (UISystem* ui = UISystem::Find()) ui->UnregisterCanvas(this);
}

}  // namespace engine
