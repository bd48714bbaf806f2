// GridLayoutGroup: places the active children of its object in a grid of equal cells,
// row by row from the top-left, with padding, spacing, a fixed or flexible number of
// columns and an alignment of the whole grid in the rectangle.
//
// The layout is applied every frame while the component is enabled (and at once with
// LayoutNow); switching the component off leaves the cells where they are, so they can
// be animated or moved by hand.
#pragma once

#include "engine/ui/Text.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class GridLayoutGroup : public UIBehaviour {
 public:
  enum class Constraint { Flexible, FixedColumnCount };

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
  Constraint constraint = Constraint::FixedColumnCount;
  /// Columns when the constraint is FixedColumnCount.
  int constraintCount = 3;
  /// Where the block of cells sits when it is smaller than the rectangle.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// Places the children now.
  void LayoutNow();
  /// Columns the current rectangle and settings give for n cells.
  int ColumnCount(int n) const;
  /// Height the grid needs for its active children (padding included).
  float PreferredHeight() const;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
