// The application services kept across scenes: the tween engine and the audio facade
// with the sound set and music made by the synthesiser.
#pragma once

namespace game {

/// Sets up the audio facade once per application on a persistent object.
void EnsureGameAudio();

}  // namespace game
