// AudioListener: the component on the object that "hears" the scene. Every source plays
// non-positional (2D) sound, so a listener carries no settings: it marks the hearing
// object (one per game, kept across scene loads) for code that expects one.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {};

}  // namespace engine
