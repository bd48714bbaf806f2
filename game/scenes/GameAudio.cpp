#include "game/scenes/GameAudio.h"

#include "engine/audio/AudioSynth.h"
#include "engine/audio/ClipComposer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"

using namespace engine;

namespace game {

namespace {

Envelope Env(float attack, float decay, float sustain, float release) {
  Envelope e;
  e.attack = attack;
  e.decay = decay;
  e.sustain = sustain;
  e.release = release;
  return e;
}

AudioClipPtr Tone(const char* name, Waveform wave, float hz, float duration, float peak, Envelope env) {
  ToneDef d;
  d.name = name;
  d.wave = wave;
  d.frequency = hz;
  d.duration = duration;
  d.peak = peak;
  d.envelope = env;
  return AudioSynth::Tone(d);
}

AudioClipPtr Sweep(const char* name, Waveform wave, float from, float to, float duration, float peak, Envelope env) {
  SweepDef d;
  d.name = name;
  d.wave = wave;
  d.startFrequency = from;
  d.endFrequency = to;
  d.duration = duration;
  d.peak = peak;
  d.envelope = env;
  return AudioSynth::Sweep(d);
}

// A filtered noise burst whose low-pass cutoff moves from `fromCutoff` to `toCutoff` Hz.
AudioClipPtr Noise(const char* name, float duration, float fromCutoff, float toCutoff, float highpass, float peak,
                   Envelope env, uint64_t seed) {
  NoiseDef d;
  d.name = name;
  d.duration = duration;
  d.startCutoff = fromCutoff;
  d.endCutoff = toCutoff;
  d.highpass = highpass;
  d.peak = peak;
  d.envelope = env;
  d.seed = seed;
  return AudioSynth::Noise(d);
}

AudioClipPtr Chord(const char* name, std::vector<float> notes, float noteDuration, float step, float peak) {
  ChordDef d;
  d.name = name;
  d.frequencies = std::move(notes);
  d.noteDuration = noteDuration;
  d.step = step;
  d.peak = peak;
  return AudioSynth::Chord(d);
}

AudioController::Sounds MakeSounds() {
  AudioController::Sounds s;
  s.buttonSound = Tone("button", Waveform::Triangle, 880, 0.07f, 0.5f, Env(0.004f, 0.03f, 0.4f, 0.04f));
  s.defaultHitSound = Sweep("hit", Waveform::Sine, 420, 150, 0.12f, 0.7f, Env(0.003f, 0.04f, 0.3f, 0.07f));
  s.jumpPlatformSound = Sweep("jump", Waveform::Square, 300, 900, 0.22f, 0.45f, Env(0.005f, 0.05f, 0.6f, 0.1f));
  s.energyFieldSound = Chord("energy_field", {523.25f, 659.25f, 783.99f, 1046.5f}, 0.18f, 0.05f, 0.55f);
  s.boosterSound = Noise("booster", 0.5f, 900, 5000, 200, 0.5f, Env(0.02f, 0.1f, 0.7f, 0.25f), 7);
  s.invisiblePlatformSound = Sweep("invisible", Waveform::Sine, 1200, 600, 0.15f, 0.5f, Env(0.003f, 0.05f, 0.4f, 0.08f));
  s.powerUpPickUp = Chord("power_up", {659.25f, 880, 1318.5f}, 0.12f, 0.06f, 0.6f);
  s.portalSound = Sweep("portal", Waveform::Triangle, 200, 1600, 0.4f, 0.5f, Env(0.02f, 0.1f, 0.6f, 0.2f));
  // A slam: a short burst of air whose brightness drops as the ball dives.
  s.slamSound = Noise("slam", 0.16f, 4200, 700, 350, 0.45f, Env(0.008f, 0.05f, 0.5f, 0.08f), 13);
  // A fall: a falling whistle that sinks out of hearing, like the ball below the screen.
  s.fallSound = Sweep("fall", Waveform::Triangle, 720, 110, 0.45f, 0.6f, Env(0.005f, 0.1f, 0.7f, 0.2f));
  s.gameOverSound = Chord("game_over", {392, 329.63f, 261.63f, 196}, 0.3f, 0.16f, 0.6f);
  return s;
}

}  // namespace

void EnsureGameAudio(GameObject* holder) {
  if (AudioController::IsInitialised()) return;
  if (!holder) {
    holder = GameObject::Create("[SERVICES]");
    GameObject::DontDestroyOnLoad(holder);
    AudioController::CreateAudioListener();
  }
  if (!Tween::instance) {
    // The tween engine's lists, sized for the busiest scene so they never grow in play.
    holder->AddComponent<Tween>();
    Tween::Init(300, 100, 100, false);
  }
  AudioSettings settings;
  settings.sounds = MakeSounds();  // the music list's entries fill as their tracks are composed
  AudioController::Init(&settings, holder);
  // The track is composed on a worker (a few hundred milliseconds, too long for the
  // start-up path) and joins the music list when done; music asked for before then starts
  // as it arrives. Headless runs play nothing, so they compose nothing.
  Runtime* rt = Runtime::Current();
  if (rt && !rt->headless()) {
    MusicDef def;
    def.name = "game_music";
    def.seed = 11;
    def.duration = 96;
    // Half the usual rate halves the track's memory (two copies: ours and the sound
    // card's, 4.2 MB each instead of 8.5). The track is band-limited synthesis whose
    // notes sit far below 11 kHz; only the hats lose their top octave.
    def.sampleRate = 22050;
    ClipComposer::Current()->Compose(
        [def](const std::atomic<bool>& cancelled) { return AudioSynth::Music(def, &cancelled); },
        [](AudioClipPtr clip) {
          // Only the sound card reads the track once it is uploaded: keep just its copy.
          if (clip) clip->KeepOnlyOnDevice();
          AudioController::AddMusic(std::move(clip));
        });
  }
}

}  // namespace game
