// UISystem: layout, collection, pointer routing and drawing of the canvases.
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaPanel.h"
#include "engine/ui/UIDrawContext.h"

namespace engine {

namespace {

// The search makes a second registration harmless: each pointer is stored once, so a single
// EraseValue removes it completely.
template <class T> void AddOnce(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

// Keeps the order of the remaining entries; a value that was not registered is ignored.
template <class T> void EraseValue(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

bool HasEnabledRaycaster(const GameObject* go) {
  const auto* r = go->GetComponent<GraphicRaycaster>();
  return r && r->enabled();
}

// All four corners are transformed because, under rotation, two opposite ones do not give the
// extent: a 2 by 2 square turned 45 degrees spans about 2.83.
Rect WorldBounds(const Matrix4x4& m, const Rect& r) {
  const Vector3 c[4] = {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
                        m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
  return RectTransform::BoundsOfCorners(c);
}

// Edges count as inside, so a point on the border of two touching rectangles is in both, and
// Raycast picks the one drawn later.
bool InsideClosed(const Rect& r, Vector2 p) {
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace

// Reserves the lists and hooks the frame steps into the current runtime. With no runtime nothing
// is hooked, and the steps run only when called directly.
UISystem::UISystem() {
  items_.reserve(256);
  layers_.reserve(16);
  // The widgets that register themselves come and go with the pages shown in play (the
  // game-over page's safe area, say): room for them up front.
  canvases_.reserve(64);
  selectables_.reserve(64);
  layouts_.reserve(16);
  safeAreas_.reserve(16);
  runtime_ = Runtime::Current();
  // The hooks live as long as the runtime, which also owns this service.
  if (runtime_) {
    runtime_->AddHook(FramePhase::Input, [this] { ProcessInput(); }, kInputOrder);
    runtime_->AddHook(FramePhase::Render, [this] {
      // A headless run that leaves out cosmetic effects lays out only before it routes input.
      if (runtime_->headless() && !runtime_->cosmeticEffects()) return;
      // Layout comes first because Collect copies world matrices into items_; a position changed
      // afterwards would not show until the next collection.
      UpdateLayout();
      UpdateVisualStates();
      if (!runtime_->headless()) {
        Collect();
        Draw(Batch2D::Get());
      }
    }, kRenderOrder);
  }
}

UISystem::~UISystem() = default;

UISystem& UISystem::Require() { return Runtime::Current()->Service<UISystem>(); }

UISystem* UISystem::Find() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindService<UISystem>() : nullptr;
}

void UISystem::RegisterCanvas(Canvas* c) {
  AddOnce(canvases_, c);
  collectDirty_ = true;
}
void UISystem::UnregisterCanvas(Canvas* c) {
  EraseValue(canvases_, c);
  collectDirty_ = true;
}
void UISystem::RegisterSelectable(Selectable* s) { AddOnce(selectables_, s); }
void UISystem::UnregisterSelectable(Selectable* s) { EraseValue(selectables_, s); }
void UISystem::RegisterLayout(GridLayoutGroup* g) { AddOnce(layouts_, g); }
void UISystem::UnregisterLayout(GridLayoutGroup* g) { EraseValue(layouts_, g); }
void UISystem::RegisterSafeArea(SafeAreaPanel* p) { AddOnce(safeAreas_, p); }
void UISystem::UnregisterSafeArea(SafeAreaPanel* p) { EraseValue(safeAreas_, p); }
void UISystem::SetExpandedDropdown(Dropdown* d) { expandedDropdown_ = d; }

// Handles store plain Components, so the type is recovered by a cast; an empty handle gives null.
Selectable* UISystem::focused() const { return dynamic_cast<Selectable*>(focus_.Get()); }
void UISystem::SetFocus(Selectable* s) { focus_ = s; }

// Flips y about the screen height: on a screen 720 high, y 700 becomes 20. Applying it twice
// returns the original point.
Vector2 UISystem::ScreenToWorld(Vector2 p) { return {p.x, float(Screen::height()) - p.y}; }

// Goes from the outside in: canvases are fitted first, then safe areas, and grids arrange their
// cells last.
void UISystem::UpdateLayout() {
  for (Canvas* c : canvases_) c->RefreshLayout();
  for (SafeAreaPanel* p : safeAreas_) p->Refresh();
  for (GridLayoutGroup* g : layouts_) g->LayoutNow();
}

void UISystem::UpdateVisualStates() {
  for (Selectable* s : selectables_) s->UpdateVisualState();
}

// Rebuilds layers_ and items_ from scratch. Clearing keeps the vectors' capacity, so a steady page
// needs no new memory for them. Indices into either list hold only until the next call.
void UISystem::Collect() {
  items_.clear();
  layers_.clear();
  // Layers: root canvases and nested canvases that override sorting, shown only when
  // every canvas above them is enabled.
  for (Canvas* c : canvases_) {
    if (!c->isActiveAndEnabled()) continue;
    bool shown = true, root = true;
    for (Transform* t = c->transform()->parent(); t && shown; t = t->parent())
      if (auto* pc = t->gameObject()->GetComponent<Canvas>()) {
        // A canvas with another above it is not a root; unless it overrides sorting it gets no
        // layer and is drawn within its ancestor's traversal.
        root = false;
        if (!pc->enabled()) shown = false;
      }
    if (shown && (root || c->overrideSorting)) layers_.push_back(c);
  }
  // Insertion sort: few layers, already nearly in order, and (unlike std::stable_sort)
  // no temporary buffer each frame.
  auto before = [](const Canvas* a, const Canvas* b) {
    // Equal sorting orders fall back to the enable serial, the lower one being drawn first, so the
    // order of layers does not depend on registration.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial() < b->enableSerial();
  };
  for (size_t i = 1; i < layers_.size(); ++i)
    for (size_t j = i; j > 0 && before(layers_[j], layers_[j - 1]); --j)
      std::swap(layers_[j], layers_[j - 1]);
  for (size_t li = 0; li < layers_.size(); ++li) {
    Canvas* c = layers_[li];
    State st;
    st.layer = int(li);
    st.raycaster = HasEnabledRaycaster(c->gameObject());
    st.scale = c->scaleFactor();
    // Canvas groups above a nested layer still apply to it.
    for (Transform* t = c->transform()->parent(); t; t = t->parent()) {
      const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
      if (!g || !g->enabled()) continue;
      // Alphas multiply: groups of 0.5 and 0.8 give 0.4. The walk starts at the parent because
      // Traverse applies a group on the canvas's own object, which would otherwise count twice.
      st.alpha *= g->alpha;
      st.interactable = st.interactable && g->interactable;
      st.blocks = st.blocks && g->blocksRaycasts;
      // Tested after this group has been applied: it contributes itself and cuts off only those
      // above it.
      if (g->ignoreParentGroups) break;
    }
    Traverse(c->transform(), c->transform()->localToWorldMatrix(), st, true);
  }
  collectDirty_ = false;
}

// Appends the object's graphics, then recurses into its children. The state is passed by value, so
// a group, mask or canvas affects its own object and descendants but not its siblings.
void UISystem::Traverse(Transform* t, const Matrix4x4& world, State st, bool layerRoot) {
  GameObject* go = t->gameObject();
  if (!go->activeSelf()) return;
  // Graphics wait here until all components have been read, so a mask or group listed after a
  // graphic still applies to it. At most four per object are kept.
  Graphic* graphics[4];
  int graphicCount = 0;
  for (const auto& owned : go->components()) {
    Component* comp = owned.get();
    if (comp == t) continue;
    auto* ui = ComponentCast<UIBehaviour>(comp);
    if (!ui) continue;
    switch (ui->uiKind()) {
      case UIBehaviour::kCanvas:
        if (!layerRoot) {
          auto* c = static_cast<Canvas*>(ui);
          if (!c->enabled() || c->overrideSorting) return;  // hidden, or its own layer
          // Replaces the inherited flag: graphics under a nested canvas catch the pointer only if
          // that canvas has its own enabled raycaster.
          st.raycaster = HasEnabledRaycaster(go);
        }
        break;
      case UIBehaviour::kCanvasGroup: {
        auto* g = static_cast<CanvasGroup*>(ui);
        if (!g->enabled()) break;
        if (g->ignoreParentGroups) {
          // Ignoring parents replaces the inherited values: with 0.5 above and 0.8 here the alpha
          // is 0.8, not 0.4.
          st.alpha = g->alpha;
          st.interactable = g->interactable;
          st.blocks = g->blocksRaycasts;
        } else {
          st.alpha *= g->alpha;
          st.interactable = st.interactable && g->interactable;
          st.blocks = st.blocks && g->blocksRaycasts;
        }
        break;
      }
      case UIBehaviour::kRectMask:
        if (ui->enabled()) {
          if (auto* rt = dynamic_cast<RectTransform*>(t)) {
            const Rect r = WorldBounds(world, rt->rect());
            // Nested masks can only narrow the area. The first one sets the clip directly, since
            // st.clip holds no meaningful area until clipped is true.
            st.clip = st.clipped ? Batch2D::IntersectClip(st.clip, r) : r;
            st.clipped = true;
          }
        }
        break;
      case UIBehaviour::kGraphic:
        if (ui->enabled() && graphicCount < 4) graphics[graphicCount++] = static_cast<Graphic*>(ui);
        break;
      default: break;
    }
  }
  for (int i = 0; i < graphicCount; ++i) {
    Graphic* g = graphics[i];
    items_.push_back(Item{g, world, st.clip, st.clipped,
                          st.raycaster && st.blocks && g->raycastTarget, st.alpha, st.scale, st.layer});
  }
  // Children follow their parent's graphics, so they draw over it and Raycast, which searches
  // backwards, meets them first.
  for (int i = 0; i < t->childCount(); ++i) {
    Transform* child = t->GetChild(i);
    if (!child->gameObject()->activeSelf()) continue;
    const Matrix4x4 local =
        Matrix4x4::TRS(child->localPosition(), child->localRotation(), child->localScale());
    // The parent's matrix goes on the left; passing the product down avoids walking back to the
    // root for every object.
    Traverse(child, world * local, st, false);
  }
}

// Searches from the last drawn graphic to the first, so the topmost one containing the point wins.
// The point is compared with the clip in world space and with the rectangle in local space.
Graphic* UISystem::Raycast(Vector2 p) {
  if (collectDirty_) Collect();
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->raycast) continue;
    if (it->clipped && !InsideClosed(it->clip, p)) continue;
    RectTransform* rt = it->graphic->rectTransform();
    if (!rt) continue;
    const Matrix4x4& m = it->world;
    // Inverts the matrix's 2D part to bring the point into local space. With scale 2 and
    // translation (100, 50), the point (120, 70) gives det 4, offsets of 20 and local (10, 10).
    const float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
    const float det = a * d - b * c;
    // An object scaled to zero has no inverse and no area to hit, so the search goes on below it.
    if (std::fabs(det) < 1e-12f) continue;
    const float x = p.x - m.m[12], y = p.y - m.m[13];
    const Vector2 local{(d * x - b * y) / det, (-c * x + a * y) / det};
    if (InsideClosed(rt->rect(), local)) return it->graphic;
  }
  return nullptr;
}

bool UISystem::IsOverUI(Vector2 screenPoint) { return Raycast(ScreenToWorld(screenPoint)) != nullptr; }

int UISystem::collectedCount() {
  if (collectDirty_) Collect();
  return static_cast<int>(items_.size());
}

int UISystem::DrawIndexOf(const Graphic* g) {
  if (collectDirty_) Collect();
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].graphic == g) return int(i);
  return -1;
}

PointerTarget* UISystem::AsTarget(Component* c) const { return dynamic_cast<PointerTarget*>(c); }

// Climbs from the hit graphic's object towards the root and returns the first active component
// wanting this kind of event. A press on a button's label thus reaches the button.
Component* UISystem::FindTarget(GameObject* from, int kind) const {
  for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
    for (const auto& owned : t->gameObject()->components()) {
      Component* c = owned.get();
      if (c == t || !c->isActiveAndEnabled()) continue;
      PointerTarget* pt = AsTarget(c);
      if (!pt) continue;
      if ((kind == 0 && pt->WantsPress()) || (kind == 1 && pt->WantsDrag()) ||
          (kind == 2 && pt->WantsScroll()))
        return c;
    }
  return nullptr;
}

void UISystem::ProcessInput() {
  // With nothing to route, the layout waits for the render step and the collection for
  // the next query or input (an idle frame walks no canvas).
  if (Input::pointerEvents().empty() && Input::scrollDelta() == 0 && !Input::GetKeyDown(Key::Enter) &&
      !Input::GetBackKeyDown() && !Input::GetKeyDown(Key::Tab)) {
    // Objects may have changed since the last collection, so a later query this frame must gather
    // afresh.
    collectDirty_ = true;
    return;
  }
  UpdateLayout();
  Collect();
  for (const PointerEvent& e : Input::pointerEvents()) {
    const Vector2 p = ScreenToWorld(e.position);
    switch (e.phase) {
      case PointerPhase::Down: {
        // Set even when the press misses the UI; with both targets null, the following moves and
        // release then call no widget.
        held_ = true;
        dragging_ = false;
        data_ = PointerEventData{p, p, {}, 0};
        lastPos_ = p;
        press_ = nullptr;
        drag_ = nullptr;
        Graphic* g = Raycast(p);
        if (!g) break;
        Input::MarkPointerUsedByUI();
        Component* pt = FindTarget(g->gameObject(), 0);
        // Looked up separately from the press, so a button inside a scroll view can take the press
        // while the scroll view takes the drag.
        drag_ = FindTarget(g->gameObject(), 1);
        // A widget that is not interactable loses the press, but drag_ stays, so a list can still
        // be dragged by a disabled button.
        if (auto* sel = dynamic_cast<Selectable*>(pt); sel && !sel->IsInteractable()) pt = nullptr;
        press_ = pt;
        if (pt) {
          if (auto* sel = dynamic_cast<Selectable*>(pt)) focus_ = sel;
          AsTarget(pt)->OnPointerDown(data_);
        }
        break;
      }
      case PointerPhase::Move: {
        if (!held_) break;
        data_.delta = p - lastPos_;
        data_.position = p;
        lastPos_ = p;
        Component* d = drag_.Get();
        // Distance is measured from the press, not the previous event, so slow movement adds up.
        // At the default threshold of 10, an offset of (6, 8) starts a drag.
        if (!dragging_ && d && (p - data_.pressPosition).magnitude() >= dragThreshold) {
          dragging_ = true;
          if (Component* pc = press_.Get()) {
            AsTarget(pc)->OnPointerUp(data_);  // the press became a drag: no click
            press_ = nullptr;
          }
          AsTarget(d)->OnBeginDrag(data_);
          // The first OnDrag covers the whole travel: a press at x 100 crossing the threshold at
          // 112 reports 12, so the content does not lag behind the pointer.
          data_.delta = p - data_.pressPosition;  // the drag starts where the press did
          AsTarget(d)->OnDrag(data_);
        } else if (dragging_ && d) {
          AsTarget(d)->OnDrag(data_);
        } else if (Component* pc = press_.Get()) {
          Graphic* g = Raycast(p);
          // Tells the pressed widget whether the pointer is still over it; any graphic leading to
          // the same press target counts.
          AsTarget(pc)->OnPressInside(g && FindTarget(g->gameObject(), 0) == pc);
        }
        break;
      }
      case PointerPhase::Up: {
        if (!held_) break;
        held_ = false;
        data_.delta = p - lastPos_;
        data_.position = p;
        if (dragging_) {
          if (Component* d = drag_.Get()) {
            // Delivers movement that no Move event reported; a release where the last event was
            // sends only OnEndDrag.
            if (data_.delta.x != 0 || data_.delta.y != 0) AsTarget(d)->OnDrag(data_);
            AsTarget(d)->OnEndDrag(data_);
          }
        } else if (Component* pc = press_.Get()) {
          AsTarget(pc)->OnPointerUp(data_);
          Graphic* g = Raycast(p);
          // A click needs the release to lead to the widget that took the press; sliding off it
          // first gives OnPointerUp alone.
          if (g && FindTarget(g->gameObject(), 0) == pc) {
            AsTarget(pc)->OnPointerClick(data_);
            collectDirty_ = true;  // a click may show or hide pages
          }
        }
        press_ = nullptr;
        drag_ = nullptr;
        dragging_ = false;
        break;
      }
    }
  }
  if (const float wheel = Input::scrollDelta(); wheel != 0) {
    const Vector2 p = ScreenToWorld(Input::pointerPosition());
    if (Graphic* g = Raycast(p))
      if (Component* c = FindTarget(g->gameObject(), 2)) {
        PointerEventData e{p, p, {}, wheel};
        AsTarget(c)->OnScroll(e);
      }
  }
  // Tab is handled before Enter, so when both arrive in one frame Enter acts on the newly focused
  // widget.
  if (Input::GetKeyDown(Key::Tab)) MoveFocus(Input::GetKey(Key::Shift) ? -1 : 1);
  if (Input::GetKeyDown(Key::Enter)) Submit();
  if (Input::GetBackKeyDown())
    if (auto* d = dynamic_cast<Dropdown*>(expandedDropdown_.Get()); d && d->isExpanded()) d->Hide();
}

// Finds the highest layer with a reachable widget, then makes one pass over the selectables,
// tracking the nearest one beyond the focus and the one to wrap to.
void UISystem::MoveFocus(int step) {
  if (collectDirty_) Collect();
  // The widgets that could take the focus now are those the pointer could reach.
  int topLayer = -1;
  for (const Selectable* s : selectables_)
    if (const int idx = ReachableDrawIndex(s); idx >= 0) topLayer = std::max(topLayer, items_[size_t(idx)].layer);
  if (topLayer < 0 || !layers_[size_t(topLayer)]->tabNavigation) return;
  // The neighbour of the focused widget in draw order on that layer (wrapping).
  const int current = ReachableDrawIndex(focused());
  const bool onLayer = current >= 0 && items_[size_t(current)].layer == topLayer;
  Selectable* best = nullptr;
  Selectable* wrap = nullptr;
  int bestIdx = 0, wrapIdx = 0;
  for (Selectable* s : selectables_) {
    const int idx = ReachableDrawIndex(s);
    if (idx < 0 || items_[size_t(idx)].layer != topLayer || s == focused()) continue;
    // Negating indices lets one comparison serve both directions. With widgets at 3, 7 and 12 and
    // focus on 7, forward picks 12; backward compares keys -3 and -12 with -7 and picks 3.
    const int key = step > 0 ? idx : -idx;  // larger key: further along the step
    // With the focus elsewhere every key passes, so the smallest wins: the first widget going
    // forward, the last going backward.
    const int from = onLayer ? (step > 0 ? current : -current) : std::numeric_limits<int>::min();
    if (key > from && (!best || key < bestIdx)) best = s, bestIdx = key;
    if (!wrap || key < wrapIdx) wrap = s, wrapIdx = key;
  }
  if (Selectable* next = best ? best : wrap) {
    focus_ = next;
    // A text field also has to be told, since setting focus_ alone calls nothing on it.
    if (auto* field = dynamic_cast<InputField*>(next)) field->Focus();
  }
}

// Combines the widget's own interactable test with the raycast flag of its target graphic. It does
// not test for covering graphics; Submit does that itself.
int UISystem::ReachableDrawIndex(const Selectable* s) {
  if (!s || !s->IsInteractable()) return -1;
  const Graphic* g = s->targetGraphic.Get();
  const int idx = g ? DrawIndexOf(g) : -1;
  return idx >= 0 && items_[size_t(idx)].raycast ? idx : -1;
}

void UISystem::Submit() {
  if (collectDirty_) Collect();
  // The focused widget, when it is still shown, can take the pointer and is not covered
  // by a later layer (a pop-up's shade, a page: a tap on its centre would reach it): a text
  // field takes Enter itself, a button is pressed.
  auto uncovered = [this](Selectable* s, int idx) {
    const RectTransform* rt = s->targetGraphic.Get()->rectTransform();
    if (!rt) return false;
    const Vector2 c = rt->rect().center();
    const Matrix4x4& m = items_[size_t(idx)].world;
    // Sends the rectangle's centre through the collected matrix and raycasts there, so Enter is
    // refused wherever a tap on the centre would press something else.
    Graphic* hit = Raycast({m.m[0] * c.x + m.m[4] * c.y + m.m[12], m.m[1] * c.x + m.m[5] * c.y + m.m[13]});
    return hit && FindTarget(hit->gameObject(), 0) == s;
  };
  if (Selectable* f = focused(); f) {
    if (const int idx = ReachableDrawIndex(f); idx >= 0 && uncovered(f, idx)) {
      if (auto* field = dynamic_cast<InputField*>(f)) {
        field->Submit();
        // Submitting or pressing may show or hide pages, so the collected items are stale.
        // Returning at once keeps one Enter from also pressing the default button.
        collectDirty_ = true;
        return;
      }
      if (auto* b = dynamic_cast<Button*>(f)) {
        b->Press();
        collectDirty_ = true;
        return;
      }
    }
  }
  // Otherwise the default button drawn topmost.
  Button* best = nullptr;
  int bestIdx = -1;
  for (Selectable* s : selectables_) {
    auto* b = dynamic_cast<Button*>(s);
    if (!b || !b->isDefault) continue;
    // Starting from -1 rejects unreachable buttons, whose index is also -1; among the rest the
    // highest index is the one drawn last.
    if (const int idx = ReachableDrawIndex(b); idx > bestIdx) {
      best = b;
      bestIdx = idx;
    }
  }
  if (best) {
    best->Press();
    collectDirty_ = true;
  }
}

void UISystem::Draw(Batch2D& batch) {
  UIDrawContext ctx;
  ctx.batch = &batch;
  ctx.screenHeight = float(Screen::height());
  ctx.scratch = &scratch_;
  bool clipOn = false;
  Rect current;
  for (const Item& it : items_) {
    // The clip changes only when it differs from the previous item's, so neighbours under one mask
    // share it. One pushed rectangle at a time is enough, as Traverse has already intersected
    // nested masks.
    if (it.clipped != clipOn || (it.clipped && !(it.clip == current))) {
      if (clipOn) batch.PopClipRect();
      clipOn = it.clipped;
      current = it.clip;
      if (clipOn)
        batch.PushClipRect(Rect(it.clip.x, ctx.screenHeight - it.clip.yMax(), it.clip.width, it.clip.height));
    }
    ctx.world = it.world;
    ctx.alpha = it.alpha;
    ctx.scaleFactor = it.scale;
    it.graphic->Populate(ctx);
  }
  // Pops the last clip so that pushes and pops balance and later drawing in the batch is not cut
  // off.
  if (clipOn) batch.PopClipRect();
}

}  // namespace engine
