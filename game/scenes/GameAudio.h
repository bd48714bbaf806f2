// The application services kept across scenes: the tween engine and the audio facade
// with the sound set and music made by the synthesiser.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

/// Sets up the audio facade once per application on holder (the start-up object), or,
/// when there is none (a game scene loaded on its own), on a persistent object of its own
/// with the tween engine and the listener.
void EnsureGameAudio(engine::GameObject* holder = nullptr);

}  // namespace game
