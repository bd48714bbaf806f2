// UISystem: the per-runtime service that lays out, routes input to and draws the
// user-interface canvases.
//
// Each frame, in the runtime's input step (FramePhase::Input), it fits root canvases to
// the screen, applies safe areas and grid layouts, collects the graphics of every shown
// canvas in draw order and routes this frame's pointer events: the topmost graphic that
// catches the pointer (raycastTarget, a GraphicRaycaster on its canvas, no canvas group
// above that lets rays through) receives the press, and the first widget above it that
// wants the event handles it. A press that hits the UI is marked with
// Input::MarkPointerUsedByUI so game code can ignore it. Enter activates the focused
// button, or the default button of the topmost page (a focused text field takes Enter
// itself); Tab (Shift+Tab) moves the focus to the next (previous) widget of the topmost
// page that has any, in draw order, when that page's canvas allows it; Escape (the back key) closes an open drop-down list.
//
// In the render phase it lays out again (Update may have changed things), applies
// widget tints and, unless the runtime is headless, submits every graphic to Batch2D:
// canvases by sortingOrder, graphics in hierarchy order, clip rectangles for masks. A
// headless runtime without cosmetic effects skips the render phase: nothing will be drawn.
// With no input to route, the input step neither lays out nor collects; queries collect
// when they need to.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/PointerTarget.h"

namespace engine {

class Canvas;
class Component;
class Dropdown;
class GameObject;
class Graphic;
class GridLayoutGroup;
class SafeAreaPanel;
class Selectable;
class Transform;

class UISystem : public RuntimeService {
 public:
  /// Hook orders: routing runs before other input hooks, drawing before Batch2D flushes.
  static constexpr int kInputOrder = -100;
  static constexpr int kRenderOrder = 500;

  UISystem();
  ~UISystem() override;

  /// The service of the live runtime, created (with its hooks) on first use.
  static UISystem& Require();
  /// The service if it exists (null with no runtime or before first use).
  static UISystem* Find();

  // --- registration by the components -----------------------------------------------
  void RegisterCanvas(Canvas* c);
  void UnregisterCanvas(Canvas* c);
  void RegisterSelectable(Selectable* s);
  void UnregisterSelectable(Selectable* s);
  void RegisterLayout(GridLayoutGroup* g);
  void UnregisterLayout(GridLayoutGroup* g);
  void RegisterSafeArea(SafeAreaPanel* p);
  void UnregisterSafeArea(SafeAreaPanel* p);
  void SetExpandedDropdown(Dropdown* d);

  // --- frame steps (the hooks call these; tests may too) -----------------------------
  /// Fits canvases to the screen, applies safe areas and enabled grid layouts.
  void UpdateLayout();
  /// Gathers the shown graphics in draw order with their world matrices.
  void Collect();
  /// Routes this frame's pointer, wheel and key input.
  void ProcessInput();
  /// Applies the tints of every widget's state.
  void UpdateVisualStates();
  /// Submits the collected graphics to the batch.
  void Draw(Batch2D& batch);

  // --- queries -----------------------------------------------------------------------
  /// The topmost graphic catching the pointer at a UI world point (y up); null if none.
  Graphic* Raycast(Vector2 worldPoint);
  /// Screen point (pixels, y down, as Input reports) to UI world point (y up).
  static Vector2 ScreenToWorld(Vector2 screenPoint);
  /// Whether the pointer at a screen point (y down) would hit the UI.
  bool IsOverUI(Vector2 screenPoint);
  /// Graphics collected for the last draw or routing, in draw order.
  int collectedCount();
  /// Index of a graphic in draw order, or -1 when it is not shown.
  int DrawIndexOf(const Graphic* g);

  /// The widget Enter activates (set by presses or by code); may be null.
  Selectable* focused() const;
  void SetFocus(Selectable* s);
  /// Moves the focus to the next (step 1) or previous (-1) interactable widget shown on
  /// the topmost layer that has one, wrapping around; the first one when the focus is
  /// elsewhere. Tab calls it; nothing moves when that layer's canvas has no tabNavigation.
  void MoveFocus(int step);
  /// Pixels the pointer must travel while held before a press becomes a drag.
  float dragThreshold = 10;

 private:
  struct Item {
    Graphic* graphic;
    Matrix4x4 world;
    Rect clip;  // world space (y up)
    bool clipped;
    bool raycast;
    float alpha;
    float scale;
    int layer;  // index in layers_
  };
  struct State {
    float alpha = 1;
    bool interactable = true;
    bool blocks = true;
    bool raycaster = false;
    bool clipped = false;
    Rect clip;
    float scale = 1;
    int layer = 0;
  };
  void Traverse(Transform* t, const Matrix4x4& world, State st, bool layerRoot);
  Component* FindTarget(GameObject* from, int kind) const;  // 0 press, 1 drag, 2 scroll
  PointerTarget* AsTarget(Component* c) const;
  void Submit();
  /// The draw index of a widget that could take the pointer now (interactable, drawn and
  /// reachable by a press), or -1.
  int ReachableDrawIndex(const Selectable* s);

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> layers_;
  std::vector<Selectable*> selectables_;
  std::vector<GridLayoutGroup*> layouts_;
  std::vector<SafeAreaPanel*> safeAreas_;
  std::vector<Item> items_;
  std::vector<Vertex2D> scratch_;
  bool collectDirty_ = true;

  Handle<Component> press_, drag_;
  Handle<Component> focus_;
  Handle<Component> expandedDropdown_;
  bool held_ = false, dragging_ = false;
  PointerEventData data_;
  Vector2 lastPos_{};

  Runtime* runtime_ = nullptr;
};

}  // namespace engine
