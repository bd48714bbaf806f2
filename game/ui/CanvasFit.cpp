/*
 * Chooses which side of the reference resolution the canvas scaler matches, from the screen's
 * current shape.
 */
#include "game/ui/CanvasFit.h"

#include "engine/render/Screen.h"
#include "engine/ui/CanvasScaler.h"

using namespace engine;

void FitCanvasToScreen(CanvasScaler* scaler) {
  if (!scaler || Screen::width() <= 0 || Screen::height() <= 0) return;
  const float aspect = float(Screen::width()) / float(Screen::height());
  const float reference = scaler->referenceResolution.x / scaler->referenceResolution.y;
  // The small slack keeps rounding from switching a screen of the reference shape to height.
  scaler->matchWidthOrHeight = aspect > reference + 1e-3f ? 1.0f : 0.0f;
}
