// The start-up scene "Init": the Initialiser with the start-up settings of the
// "init_settings" asset, the canvas for system pop-ups and the loading screen.
#pragma once

namespace game {

/// Builds the start-up scene (registered as "Init", first in build order).
void BuildInitScene();

}  // namespace game
