// UIBehaviour: base of the user-interface components, with a kind tag so the UI system
// can sort an object's components with one cast instead of one per component type.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

class UIBehaviour : public Component {
 public:
  enum Kind : uint8_t {
    kGraphic = 1,
    kCanvas = 2,
    kCanvasGroup = 4,
    kRectMask = 8,
  };
  uint8_t uiKind() const { return uiKind_; }
  /// The object's RectTransform (null when the object has a plain Transform).
  RectTransform* rectTransform() const;

 protected:
  uint8_t uiKind_ = 0;
};

}  // namespace engine
