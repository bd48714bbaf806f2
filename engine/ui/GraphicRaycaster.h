// GraphicRaycaster: lets the pointer reach the widgets of the canvas on the same object.
// A canvas without one (or with it disabled) draws but takes no touches; the page
// framework switches a page's input on and off with it.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class GraphicRaycaster : public Component {};

}  // namespace engine
