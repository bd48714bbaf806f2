// RectMask2D: clips everything under the object to its rectangle, for drawing and for
// the pointer (a scroll area's viewport). Clip rectangles nest by intersection.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectMask2D : public UIBehaviour {
 public:
  RectMask2D() { uiKind_ = kRectMask; }
};

}  // namespace engine
