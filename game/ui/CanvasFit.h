// CanvasFit: fitting a page laid out for its canvas's reference shape to the screen.
#pragma once

namespace engine {
class CanvasScaler;
}

/// Screens narrower than the scaler's reference resolution fit its width, wider ones its
/// height, so a page laid out for the reference shape stays whole on every screen shape.
/// Nothing for a missing scaler or a screen of no size yet.
void FitCanvasToScreen(engine::CanvasScaler* scaler);
