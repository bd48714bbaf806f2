// Graphic: base of everything a canvas draws (images, raw images, text). A graphic
// fills its RectTransform's rectangle, is drawn in hierarchy order (later siblings on
// top) and, when raycastTarget is set, catches the pointer over its rectangle.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;
struct UIDrawContext;

class Graphic : public UIBehaviour {
 public:
  Graphic() { uiKind_ = kGraphic; }

  /// Colour (and alpha) the graphic is drawn with.
  Color color = Color::white();
  /// Whether the graphic catches the pointer (and hides what lies beneath from it).
  bool raycastTarget = true;

  /// The nearest canvas above (or on) the object.
  Canvas* canvas() const;

  /// Tint set by a button or toggle for its pressed or disabled state.
  void SetTransitionTint(Color tint) { tint_ = tint; }
  Color transitionTint() const { return tint_; }
  /// Visibility fade set by a toggle for its check mark (0 hidden, 1 shown).
  void SetToggleFade(float fade) { fade_ = fade; }
  float toggleFade() const { return fade_; }
  /// colour x tint, alpha x fade: what the graphic draws with before group alpha.
  Color drawColor() const {
    Color c = color * tint_;
    c.a *= fade_;
    return c;
  }

  /// Submits the graphic's quads (the UI system calls it in draw order).
  virtual void Populate(UIDrawContext& ctx) = 0;

 private:
  Color tint_ = Color::white();
  float fade_ = 1;
};

}  // namespace engine
