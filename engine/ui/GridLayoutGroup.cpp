// GridLayoutGroup: cell placement.
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
// Arranges the active children of a rectangle in equal cells, row by row from the top left, and
// reports the height those rows need. ColumnCount decides the columns for both LayoutNow and
// PreferredHeight, so the reported height matches the placement. Enabling registers the group with
// the UI system and lays it out at once; disabling unregisters it.
int ActiveChildren(const Transform* t) {
  int n = 0;
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->activeSelf()) ++n;
  return n;
}
}  // namespace

int GridLayoutGroup::ColumnCount(int n) const {
  if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
  const RectTransform* rt = rectTransform();
  if (!rt) return 1;
  const float width = rt->rect().width - padding.left - padding.right;
  // The last column needs no gap after it, so one spacing is added to the width: cells of 100 with
  // spacing 10 in 320 give 330 / 110 = 3. The small tolerance stops rounding from dropping a
  // column that fits exactly.
  const int fit = int(std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x)));
  return std::max(1, std::min(fit, std::max(1, n)));
}

float GridLayoutGroup::PreferredHeight() const {
  const int n = ActiveChildren(transform());
  const int cols = ColumnCount(n);
  // Rounds up: 7 children in 3 columns take 3 rows. No children take 0 rows, leaving just the
  // padding.
  const int rows = (n + cols - 1) / cols;
  return padding.top + padding.bottom + float(rows) * cellSize.y +
         float(std::max(0, rows - 1)) * spacing.y;
}

void GridLayoutGroup::LayoutNow() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const int n = ActiveChildren(rt);
  if (n == 0) return;
  const int cols = ColumnCount(n);
  const int rows = (n + cols - 1) / cols;
  const Rect r = rt->rect();
  // A fixed column count may exceed the children, so only the columns in use count towards the
  // width being aligned.
  const float blockW = float(std::min(cols, n)) * cellSize.x + float(std::min(cols, n) - 1) * spacing.x;
  const float blockH = float(rows) * cellSize.y + float(rows - 1) * spacing.y;
  // The alignment value reads as a 3 by 3 table, row first: 5 is column 2, row 1, meaning right
  // and middle.
  const int col = int(childAlignment) % 3, row = int(childAlignment) / 3;
  const float freeW = r.width - padding.left - padding.right - blockW;
  const float freeH = r.height - padding.top - padding.bottom - blockH;
  const float ox = padding.left + freeW * (col == 0 ? 0.0f : (col == 1 ? 0.5f : 1.0f));
  const float oy = padding.top + freeH * (row == 0 ? 0.0f : (row == 1 ? 0.5f : 1.0f));
  int k = 0;
  for (int i = 0; i < rt->childCount(); ++i) {
    auto* child = dynamic_cast<RectTransform*>(rt->GetChild(i));
    if (!child || !child->gameObject()->activeSelf()) continue;
    const int cx = k % cols, cy = k / cols;
    // Advances only for placed children, so inactive ones leave no gap.
    ++k;
    const Vector2 pivot = child->pivot();
    // Anchored at the parent's top-left corner: x grows right, y grows down (negative).
    if (child->anchorMin() != Vector2{0, 1} || child->anchorMax() != Vector2{0, 1})
      child->SetAnchors({0, 1}, {0, 1});
    if (child->sizeDelta() != cellSize) child->SetSizeDelta(cellSize);
    // The position is that of the pivot, not the corner: a centred pivot in a 100 wide cell adds
    // 50. Setters run only on a difference, so a settled grid changes nothing.
    const Vector2 pos{ox + float(cx) * (cellSize.x + spacing.x) + pivot.x * cellSize.x,
                      -(oy + float(cy) * (cellSize.y + spacing.y) + (1 - pivot.y) * cellSize.y)};
    if (child->anchoredPosition() != pos) child->SetAnchoredPosition(pos);
  }
}

void GridLayoutGroup::OnEnable() {
  UISystem::Require().RegisterLayout(this);
  LayoutNow();
}

void GridLayoutGroup::OnDisable() {
  // With no UI system found there is nothing to unregister from.
  if (UISystem* ui = UISystem::Find()) ui->UnregisterLayout(this);
}

}  // namespace engine
