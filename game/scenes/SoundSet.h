// SoundSet: the recipes of every sound the game makes, synthesised at start-up by our own
// synthesiser (no recorded audio ships), the bank of landing sounds skins pick from, and
// the music loops.
//
// The effects share one loudness (their loudest 50 ms sit near the same RMS) and stay
// below -1 dBFS; the music loops sit under them. The `render_sounds` tool (`make sounds`)
// writes every clip to WAV files for a listen-check.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSynth.h"
#include "game/framework/AudioController.h"

namespace game {

/// The recipe of each clip of the sound set, by the name the clip carries.
std::vector<engine::SoundDef> SoundSetRecipes();
/// The whole sound set (about 10 ms of synthesis): the one a SoundSetPreparation made,
/// waiting for it if need be, or else made now on the calling thread.
AudioController::Sounds MakeSoundSet();

/// While it lives, a helper thread makes the sound set, so the game can open its window and
/// GL context meanwhile and the first MakeSoundSet finds the set ready. Destroying it waits
/// for the thread; a set nobody took is dropped.
class SoundSetPreparation {
 public:
  SoundSetPreparation();
  ~SoundSetPreparation();
  SoundSetPreparation(const SoundSetPreparation&) = delete;
  SoundSetPreparation& operator=(const SoundSetPreparation&) = delete;

 private:
  struct Job;
  std::unique_ptr<Job> job_;
};

/// Recipe layers. A note of `hz` lasting `duration` seconds from `start`, at `gain`, shaped by `env`.
engine::SoundLayer Tone(engine::Waveform wave, float hz, float duration, float gain, engine::Envelope env,
                        float start = 0);
/// The same note gliding from `from` to `to` Hz over `glideTime` seconds (0: the whole note).
engine::SoundLayer Glide(engine::Waveform wave, float from, float to, float glideTime, float duration, float gain,
                         engine::Envelope env, float start = 0);
/// A noise burst whose low-pass cutoff moves from `fromCutoff` to `toCutoff` Hz, above a
/// high-pass at `highpass` Hz (0: none).
engine::SoundLayer Hiss(float fromCutoff, float toCutoff, float highpass, float duration, float gain,
                        engine::Envelope env, float start = 0);

/// Landing-sound styles a skin can pick, each with a few varied takes: "thump" (the
/// default ball), "boing", "pop", "wood", "glass", "metal", "squish", "drum".
const std::vector<std::string>& LandingSoundStyles();
/// The recipes of a style's takes; none for an unknown style.
std::vector<engine::SoundDef> LandingSoundRecipes(std::string_view style);
/// A style's takes, made once per process and shared (skins are rebuilt at every scene
/// load); an unknown style gives none and a warning, so the ball falls back to the default.
const std::vector<engine::AudioClipPtr>& LandingSounds(std::string_view style);

/// The music loops: calm, driving and intense, in that order. Each fits in 96 s at
/// 22.05 kHz, the budget of the one track the game keeps in memory.
const std::vector<engine::LoopDef>& MusicLoopRecipes();

/// Every clip the game can make: the sound set's recipes, every landing take and every
/// music loop (a second or so of work).
std::vector<engine::AudioClipPtr> MakeEveryClip();
/// Writes clips as "<name>.wav" into dir (made if missing); the number written, -1 when dir
/// can't be made.
int WriteClips(const std::vector<engine::AudioClipPtr>& clips, const std::string& dir);

}  // namespace game
