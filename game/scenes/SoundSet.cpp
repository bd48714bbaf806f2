#include "game/scenes/SoundSet.h"

#include <filesystem>
#include <map>
#include <future>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

using namespace engine;

namespace game {

namespace {

// Pitches used below (equal temperament, A4 = 440 Hz).
constexpr float E4 = 329.63f, F4 = 349.23f, Fs4 = 369.99f, G4 = 392.00f, A4 = 440.0f, C5 = 523.25f,
                E5 = 659.25f, G5 = 783.99f, A5 = 880.0f, B5 = 987.77f, C6 = 1046.50f,
                E6 = 1318.51f, G6 = 1567.98f, A6 = 1760.0f, C7 = 2093.0f, D7 = 2349.32f, E7 = 2637.02f;

// Effects sit at one loudness (loudest 50 ms RMS), a little lower for the frequent ones.
constexpr float kLoud = 0.2f;      // -14 dBFS: events that matter (power-ups, game over, tiers)
constexpr float kEvery = 0.16f;    // -16 dBFS: landings, slams, platforms (several a second)
constexpr float kSoft = 0.12f;     // -18.4 dBFS: buttons and coin ticks
// Effects are made at 32 kHz: everything they hold sits below 16 kHz, and the set costs a
// quarter less memory (ours and the sound card's copies) and start-up time than at 44.1 kHz.
constexpr int kEffectRate = 32000;
constexpr float kPeak = 0.85f;     // -1.4 dBFS, below the -1 dBFS ceiling after resampling
// The music sits under the effects: -24 dBFS RMS over a loop, 8 dB below the landings.
constexpr float kMusicRms = 0.063f;

Envelope Env(float attack, float decay, float sustain, float release) {
  Envelope e;
  e.attack = attack;
  e.decay = decay;
  e.sustain = sustain;
  e.release = release;
  return e;
}
// Struck: instant attack, decays to nothing.
Envelope Hit(float decay) { return Env(0.002f, decay, 0.0f, 0.02f); }

}  // namespace

SoundLayer Tone(Waveform wave, float hz, float duration, float gain, Envelope env, float start) {
  SoundLayer l;
  l.wave = wave;
  l.frequency = hz;
  l.duration = duration;
  l.gain = gain;
  l.envelope = env;
  l.start = start;
  return l;
}
SoundLayer Glide(Waveform wave, float from, float to, float glideTime, float duration, float gain, Envelope env,
                 float start) {
  SoundLayer l = Tone(wave, from, duration, gain, env, start);
  l.endFrequency = to;
  l.glideTime = glideTime;
  return l;
}

namespace {

// An FM bell or pluck: bright at the strike, mellowing as it rings.
SoundLayer Bell(float hz, float ratio, float index, float duration, float gain, float start = 0) {
  SoundLayer l = Tone(Waveform::Sine, hz, duration, gain, Hit(duration * 0.8f), start);
  l.fmRatio = ratio;
  l.fmIndex = index;
  l.fmIndexEnd = 0;
  return l;
}
}  // namespace

SoundLayer Hiss(float fromCutoff, float toCutoff, float highpass, float duration, float gain, Envelope env,
                float start) {
  SoundLayer l = Tone(Waveform::Sine, fromCutoff, duration, gain, env, start);
  l.noise = true;
  l.endFrequency = toCutoff;
  l.highpass = highpass;
  return l;
}

namespace {

SoundLayer Vibrato(SoundLayer l, float depth, float rate) {
  l.vibratoDepth = depth;
  l.vibratoRate = rate;
  return l;
}

SoundDef Def(const char* name, float loudness, std::vector<SoundLayer> layers, uint64_t seed = 1) {
  SoundDef d;
  d.name = name;
  d.layers = std::move(layers);
  d.peak = kPeak;
  d.loudness = loudness;
  d.seed = seed;
  d.sampleRate = kEffectRate;
  return d;
}
SoundDef& Room(SoundDef& d, float decay, float wet) {
  d.reverbDecay = decay;
  d.reverbWet = wet;
  return d;
}
SoundDef& EchoOf(SoundDef& d, float delay, float feedback, float wet) {
  d.echoDelay = delay;
  d.echoFeedback = feedback;
  d.echoWet = wet;
  return d;
}

// --- the sound set ------------------------------------------------------------------------------

SoundDef Button() {
  // A soft, rounded "tock" with a glassy top: clear on a menu, never harsh when tapped fast.
  SoundDef d = Def("button", kSoft,
                   {Bell(E6, 2, 2.2f, 0.07f, 0.6f),
                    Glide(Waveform::Sine, E5, A5, 0.02f, 0.06f, 0.7f, Hit(0.045f)),
                    Hiss(9000, 5000, 3500, 0.008f, 0.25f, Hit(0.005f))},
                   3);
  return Room(d, 0.35f, 0.12f);
}

SoundDef JumpPlatform() {
  // A spring: a wobbling rise with a bright twang and a puff of air.
  SoundDef d = Def("jump", kEvery,
                   {Vibrato(Glide(Waveform::Sine, 260, 1040, 0.18f, 0.26f, 1.0f, Env(0.003f, 0.1f, 0.5f, 0.1f)), 0.8f, 26),
                    Glide(Waveform::Triangle, 520, 2080, 0.18f, 0.2f, 0.2f, Env(0.003f, 0.08f, 0.3f, 0.08f)),
                    Hiss(3000, 800, 250, 0.05f, 0.3f, Hit(0.04f))},
                   5);
  d.layers[0].fmRatio = 1;
  d.layers[0].fmIndex = 1.5f;
  d.layers[0].fmIndexEnd = 0.3f;
  return EchoOf(d, 0.09f, 0.25f, 0.22f);
}

SoundDef EnergyField() {
  // A charge of energy: a bell arpeggio up a major chord over a rising hum and a shimmer.
  std::vector<SoundLayer> l;
  const float notes[] = {C5, E5, G5, C6, E6};
  for (int i = 0; i < 5; ++i) l.push_back(Bell(notes[i], 2, 1.8f, 0.24f, 0.5f, 0.045f * float(i)));
  l.push_back(Glide(Waveform::Triangle, 200, 800, 0.3f, 0.34f, 0.45f, Env(0.02f, 0.1f, 0.7f, 0.15f)));
  l.push_back(Hiss(12000, 7000, 3000, 0.38f, 0.25f, Env(0.12f, 0.1f, 0.6f, 0.15f)));
  SoundDef d = Def("energy_field", kLoud, std::move(l), 7);
  return Room(d, 1.0f, 0.25f);
}

SoundDef Booster() {
  // A rocket lighting: noise opening up from a rumble to a roar over a rising engine tone.
  SoundDef d = Def("booster", kLoud,
                   {Hiss(500, 7000, 150, 0.62f, 1.0f, Env(0.05f, 0.2f, 0.7f, 0.25f)),
                    Glide(Waveform::Saw, 80, 320, 0.5f, 0.6f, 0.3f, Env(0.04f, 0.2f, 0.7f, 0.22f)),
                    Glide(Waveform::Sine, 160, 640, 0.5f, 0.55f, 0.35f, Env(0.03f, 0.2f, 0.6f, 0.2f))},
                   11);
  d.lowpass = 6000;
  d.drive = 0.5f;
  return d;
}

SoundDef InvisiblePlatform() {
  // A ghostly glass tap that hangs in the air: the platform shows itself for a moment.
  SoundDef d = Def("invisible", kEvery,
                   {Bell(G6, 3.5f, 2.0f, 0.3f, 0.7f),
                    Vibrato(Tone(Waveform::Sine, C7, 0.28f, 0.3f, Env(0.01f, 0.1f, 0.4f, 0.15f)), 0.3f, 6)},
                   13);
  return EchoOf(d, 0.11f, 0.35f, 0.4f);
}

SoundDef PowerUpPickUp() {
  // A quick bright run up the chord, doubled an octave up, with a swish.
  std::vector<SoundLayer> l;
  const float notes[] = {C5, G5, C6, E6};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.035f * float(i), len = i == 3 ? 0.2f : 0.06f;
    l.push_back(Tone(Waveform::Square, notes[i], len, 0.3f, Env(0.002f, 0.04f, 0.5f, 0.03f), at));
    l.push_back(Tone(Waveform::Triangle, notes[i] * 2, len, 0.35f, Env(0.002f, 0.04f, 0.5f, 0.03f), at));
  }
  l.push_back(Hiss(3000, 11000, 1500, 0.14f, 0.2f, Env(0.04f, 0.05f, 0.5f, 0.05f)));
  SoundDef d = Def("power_up", kLoud, std::move(l), 17);
  d.lowpass = 9000;
  return Room(d, 0.6f, 0.15f);
}

SoundDef Portal() {
  // A warp: a wobbling sweep up through a swirl of noise, echoing away.
  SoundLayer sweep = Vibrato(Glide(Waveform::Sine, 180, 1400, 0.45f, 0.5f, 1.0f, Env(0.02f, 0.1f, 0.7f, 0.2f)), 2, 14);
  sweep.fmRatio = 0.5f;
  sweep.fmIndex = 3;
  sweep.fmIndexEnd = 0.5f;
  SoundDef d = Def("portal", kLoud,
                   {sweep, Hiss(300, 4000, 200, 0.5f, 0.4f, Env(0.05f, 0.1f, 0.7f, 0.2f))}, 19);
  return EchoOf(d, 0.12f, 0.4f, 0.35f);
}

SoundDef GameOver() {
  // The classic let-down: three falling steps and a long, wavering last note over a thud.
  std::vector<SoundLayer> l;
  const float notes[] = {G4, Fs4, F4};
  for (int i = 0; i < 3; ++i) {
    const float at = 0.24f * float(i);
    l.push_back(Tone(Waveform::Triangle, notes[i], 0.22f, 0.6f, Env(0.01f, 0.08f, 0.7f, 0.05f), at));
    l.push_back(Tone(Waveform::Square, notes[i], 0.22f, 0.12f, Env(0.01f, 0.08f, 0.6f, 0.05f), at));
  }
  l.push_back(Vibrato(Tone(Waveform::Triangle, E4, 0.75f, 0.65f, Env(0.01f, 0.2f, 0.7f, 0.3f), 0.72f), 0.35f, 5));
  l.push_back(Vibrato(Tone(Waveform::Square, E4, 0.75f, 0.12f, Env(0.01f, 0.2f, 0.6f, 0.3f), 0.72f), 0.35f, 5));
  l.push_back(Glide(Waveform::Sine, 130, 55, 0.3f, 0.45f, 0.7f, Hit(0.35f), 0.72f));
  SoundDef d = Def("game_over", kLoud, std::move(l), 23);
  d.lowpass = 7000;
  return Room(d, 1.2f, 0.2f);
}

SoundDef Slam() {
  // The dive: a burst of air whose brightness drops as the ball drops, over a falling tone.
  return Def("slam", kEvery,
             {Hiss(6000, 800, 300, 0.16f, 1.0f, Env(0.006f, 0.06f, 0.5f, 0.08f)),
              Glide(Waveform::Sine, 700, 180, 0.14f, 0.15f, 0.3f, Env(0.004f, 0.05f, 0.5f, 0.08f))},
             29);
}

SoundDef Fall() {
  // A slide whistle falling out of hearing, as the ball falls out of the screen.
  SoundDef d = Def("fall", kLoud,
                   {Vibrato(Glide(Waveform::Sine, 1100, 140, 0.65f, 0.7f, 1.0f, Env(0.005f, 0.1f, 0.8f, 0.25f)), 0.5f, 7),
                    Vibrato(Glide(Waveform::Triangle, 1100, 140, 0.65f, 0.7f, 0.3f, Env(0.005f, 0.1f, 0.8f, 0.25f)), 0.5f, 7)},
                   31);
  return EchoOf(d, 0.15f, 0.3f, 0.25f);
}

SoundDef CoinAppear() {
  // Coins bursting out: a scatter of high pentatonic pings over a shimmer.
  std::vector<SoundLayer> l;
  const float notes[] = {E6, G6, A6, C7, D7, E7};
  const float at[] = {0.0f, 0.04f, 0.09f, 0.13f, 0.2f, 0.26f};
  for (int i = 0; i < 6; ++i) l.push_back(Bell(notes[i], 2, 1.5f, 0.18f, 0.4f, at[i]));
  l.push_back(Hiss(14000, 9000, 6000, 0.36f, 0.3f, Env(0.05f, 0.1f, 0.6f, 0.15f)));
  SoundDef d = Def("coin_appear", kSoft, std::move(l), 37);
  return Room(d, 0.8f, 0.25f);
}

SoundDef CoinCollect() {
  // The coin "ding": a short note and the fourth above it, bright but round. Played at a
  // rising pitch for each coin (0.9, 0.91, ...), so it has no noise whose colour would shift.
  return Def("coin_collect", kSoft,
             {Tone(Waveform::Square, B5, 0.05f, 0.25f, Env(0.002f, 0.03f, 0.6f, 0.01f)),
              Tone(Waveform::Sine, B5, 0.05f, 0.6f, Env(0.002f, 0.03f, 0.6f, 0.01f)),
              Tone(Waveform::Square, E6, 0.17f, 0.25f, Env(0.002f, 0.05f, 0.4f, 0.1f), 0.05f),
              Tone(Waveform::Sine, E6, 0.17f, 0.6f, Env(0.002f, 0.05f, 0.4f, 0.1f), 0.05f)});
}

SoundDef ComboTierUp() {
  // A tier reached: a quick triad up to a ringing octave. Played higher for the second tier.
  std::vector<SoundLayer> l;
  const float notes[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i) {
    const float at = 0.05f * float(i), len = i == 3 ? 0.35f : 0.12f;
    l.push_back(Bell(notes[i], 2, 1.6f, len, 0.5f, at));
    l.push_back(Tone(Waveform::Triangle, notes[i], len, 0.3f, Env(0.003f, 0.06f, 0.5f, 0.06f), at));
  }
  SoundDef d = Def("combo_tier_up", kLoud, std::move(l), 41);
  return Room(d, 0.9f, 0.22f);
}

SoundDef ComboUltra() {
  // The top tier: a riser into a big detuned chord stab with a sparkle running up it.
  std::vector<SoundLayer> l;
  l.push_back(Hiss(1500, 12000, 600, 0.25f, 0.5f, Env(0.2f, 0.0f, 1.0f, 0.05f)));
  for (float hz : {C5, E5, G5, C6})
    for (float detune : {0.996f, 1.004f})
      l.push_back(Tone(Waveform::Saw, hz * detune, 0.45f, 0.16f, Env(0.004f, 0.15f, 0.5f, 0.2f), 0.24f));
  const float up[] = {C6, E6, G6, C7};
  for (int i = 0; i < 4; ++i) l.push_back(Bell(up[i], 3, 1.2f, 0.2f, 0.25f, 0.26f + 0.04f * float(i)));
  SoundDef d = Def("combo_ultra", kLoud, std::move(l), 43);
  d.lowpass = 8000;
  d.drive = 0.3f;
  return Room(d, 1.4f, 0.28f);
}

SoundDef ComboLost() {
  // "Womp womp": two drooping notes, the second lower and longer.
  return Def("combo_lost", kEvery,
             {Glide(Waveform::Triangle, A4, 392, 0.12f, 0.14f, 0.8f, Env(0.005f, 0.05f, 0.7f, 0.04f)),
              Glide(Waveform::Square, A4, 392, 0.12f, 0.14f, 0.15f, Env(0.005f, 0.05f, 0.6f, 0.04f)),
              Glide(Waveform::Triangle, 330, 220, 0.3f, 0.34f, 0.8f, Env(0.005f, 0.08f, 0.7f, 0.15f), 0.16f),
              Glide(Waveform::Square, 330, 220, 0.3f, 0.34f, 0.15f, Env(0.005f, 0.08f, 0.6f, 0.15f), 0.16f)},
             47);
}

// --- landing sounds -------------------------------------------------------------------------------

// Three takes of a style: the same hit a little higher and lower, so repeated landings
// don't sound like one sample on repeat.
constexpr float kTakes[] = {1.0f, 1.12f, 0.9f};

SoundDef Landing(std::string_view style, int take) {
  const float k = kTakes[take];
  const std::string name = "land_" + std::string(style) + "_" + std::to_string(take + 1);
  auto def = [&](std::vector<SoundLayer> layers) {
    SoundDef d = Def("", kEvery, std::move(layers), 53 + uint64_t(take));
    d.name = name;
    return d;
  };
  if (style == "thump") {  // a rubber ball on a hard floor
    return def({Glide(Waveform::Sine, 190 * k, 70 * k, 0.07f, 0.16f, 1.0f, Env(0.001f, 0.09f, 0.2f, 0.05f)),
                Glide(Waveform::Triangle, 380 * k, 200 * k, 0.03f, 0.05f, 0.25f, Hit(0.04f)),
                Hiss(2200, 500, 150, 0.03f, 0.35f, Hit(0.025f))});
  }
  if (style == "boing") {  // a spring
    return def({Vibrato(Glide(Waveform::Sine, 220 * k, 330 * k, 0.05f, 0.28f, 1.0f, Env(0.002f, 0.12f, 0.4f, 0.12f)), 1.5f, 22),
                Hiss(1800, 400, 100, 0.03f, 0.3f, Hit(0.02f))});
  }
  if (style == "pop") {  // a bubble
    return def({Glide(Waveform::Sine, 400 * k, 1200 * k, 0.04f, 0.07f, 1.0f, Hit(0.06f)),
                Glide(Waveform::Sine, 200 * k, 100 * k, 0.04f, 0.06f, 0.4f, Hit(0.05f))});
  }
  if (style == "wood") {  // a wooden block
    SoundDef d = def({Bell(600 * k, 3.01f, 3, 0.09f, 1.0f), Hiss(5000, 2000, 800, 0.01f, 0.3f, Hit(0.008f))});
    return Room(d, 0.3f, 0.12f);
  }
  if (style == "glass") {  // a glass marble
    SoundDef d = def({Bell(1760 * k, 3.5f, 2, 0.35f, 1.0f), Tone(Waveform::Sine, 3520 * k, 0.1f, 0.2f, Hit(0.08f))});
    return EchoOf(d, 0.07f, 0.25f, 0.2f);
  }
  if (style == "metal") {  // a steel ball on a plate
    return def({Bell(330 * k, 1.41f, 4, 0.4f, 1.0f), Bell(990 * k, 2.76f, 1.5f, 0.25f, 0.35f)});
  }
  if (style == "squish") {  // a jelly ball
    return def({Hiss(1500, 300, 120, 0.12f, 0.6f, Env(0.004f, 0.06f, 0.4f, 0.05f)),
                Vibrato(Glide(Waveform::Sine, 150 * k, 90 * k, 0.1f, 0.14f, 0.8f, Env(0.003f, 0.06f, 0.4f, 0.05f)), 1.0f, 18)});
  }
  if (style == "drum") {  // a floor tom
    return def({Glide(Waveform::Sine, 160 * k, 110 * k, 0.12f, 0.3f, 1.0f, Hit(0.25f)),
                Hiss(4000, 1500, 400, 0.06f, 0.35f, Hit(0.05f))});
  }
  return {};
}

// The landing takes made so far, by style: skins are rebuilt with every scene load and
// share them. With `add`, stores them unless another thread got there first; returns the
// stored takes, or null when none are stored and none are given.
const std::vector<AudioClipPtr>* MadeLandingSounds(std::string_view style, std::vector<AudioClipPtr>* add) {
  static std::mutex lock;
  static std::map<std::string, std::vector<AudioClipPtr>, std::less<>> made;
  std::lock_guard<std::mutex> guard(lock);
  auto it = made.find(style);
  if (it != made.end()) return &it->second;
  if (!add) return nullptr;
  return &made.emplace(std::string(style), std::move(*add)).first->second;
}

}  // namespace

std::vector<SoundDef> SoundSetRecipes() {
  // In the order of the set's fields (kOwnClips); the default landing sound is the "thump"
  // style's first take (LandingSounds).
  return {Button(),   JumpPlatform(), EnergyField(), Booster(),     InvisiblePlatform(),
          PowerUpPickUp(), Portal(),  GameOver(),    Slam(),        Fall(),
          CoinAppear(), CoinCollect(), ComboTierUp(), ComboUltra(), ComboLost()};
}

namespace {

// The sound set and the default skin's landing takes, as made (on any thread).
struct MadeSet {
  AudioController::Sounds sounds;
  std::vector<AudioClipPtr> thumps;
};

// The clips of the set made for it alone (the default landing sound comes from the bank),
// in the order of SoundSetRecipes().
using SoundsField = AudioClipPtr AudioController::Sounds::*;
constexpr SoundsField kOwnClips[] = {
    &AudioController::Sounds::buttonSound,       &AudioController::Sounds::jumpPlatformSound,
    &AudioController::Sounds::energyFieldSound,  &AudioController::Sounds::boosterSound,
    &AudioController::Sounds::invisiblePlatformSound, &AudioController::Sounds::powerUpPickUp,
    &AudioController::Sounds::portalSound,       &AudioController::Sounds::gameOverSound,
    &AudioController::Sounds::slamSound,         &AudioController::Sounds::fallSound,
    &AudioController::Sounds::coinAppearSound,   &AudioController::Sounds::coinCollectSound,
    &AudioController::Sounds::comboTierUpSound,  &AudioController::Sounds::comboUltraSound,
    &AudioController::Sounds::comboLostSound};

MadeSet Synthesise() {
  struct Slot {
    SoundDef recipe;
    SoundsField field;  // null: one of the default skin's landing takes
  };
  std::vector<Slot> slots;
  const std::vector<SoundDef> recipes = SoundSetRecipes();
  static_assert(std::size(kOwnClips) == 15);
  for (size_t i = 0; i < recipes.size() && i < std::size(kOwnClips); ++i) slots.push_back({recipes[i], kOwnClips[i]});
  for (SoundDef& take : LandingSoundRecipes("thump")) slots.push_back({std::move(take), nullptr});
  MadeSet made;
  for (const Slot& slot : slots) {
    AudioClipPtr clip = AudioSynth::Sound(slot.recipe);
    if (slot.field) made.sounds.*slot.field = std::move(clip);
    else made.thumps.push_back(std::move(clip));
  }
  return made;
}

// The set a SoundSetPreparation is making, if any.
std::mutex preparedLock;
std::future<MadeSet>* prepared = nullptr;

}  // namespace

AudioController::Sounds MakeSoundSet() {
  std::future<MadeSet> ready;
  {
    std::lock_guard<std::mutex> guard(preparedLock);
    if (prepared && prepared->valid()) ready = std::move(*prepared);
  }
  MadeSet made = ready.valid() ? ready.get() : Synthesise();
  // Nothing but the sound card reads these clips once they are uploaded: keep only its
  // copy (this set is the facade's alone; a later Init makes its own).
  using Sounds = AudioController::Sounds;
  for (AudioClipPtr Sounds::*field : kOwnClips)
    if (const AudioClipPtr& clip = made.sounds.*field) clip->KeepOnlyOnDevice();
  // The default skin's takes join the shared bank (unless a scene built earlier put them
  // there; they stay whole, as every scene's skins share them); the first is the default
  // landing sound.
  made.sounds.defaultHitSound = MadeLandingSounds("thump", &made.thumps)->front();
  return std::move(made.sounds);
}

struct SoundSetPreparation::Job {
  std::future<MadeSet> future;
};

SoundSetPreparation::SoundSetPreparation() : job_(std::make_unique<Job>()) {
  try {
    job_->future = std::async(std::launch::async, Synthesise);
  } catch (const std::system_error&) {
    return;  // no thread to be had: MakeSoundSet makes the set itself
  }
  std::lock_guard<std::mutex> guard(preparedLock);
  if (!prepared) prepared = &job_->future;
}

SoundSetPreparation::~SoundSetPreparation() {
  {
    std::lock_guard<std::mutex> guard(preparedLock);
    if (prepared == &job_->future) prepared = nullptr;
  }
  if (job_->future.valid()) job_->future.wait();  // a set nobody took: let its thread end
}

const std::vector<std::string>& LandingSoundStyles() {
  static const std::vector<std::string> styles = {"thump", "boing", "pop", "wood", "glass", "metal", "squish", "drum"};
  return styles;
}

std::vector<SoundDef> LandingSoundRecipes(std::string_view style) {
  std::vector<SoundDef> takes;
  for (const std::string& known : LandingSoundStyles())
    if (known == style)
      for (int t = 0; t < 3; ++t) takes.push_back(Landing(style, t));
  return takes;
}

const std::vector<AudioClipPtr>& LandingSounds(std::string_view style) {
  if (const std::vector<AudioClipPtr>* made = MadeLandingSounds(style, nullptr)) return *made;
  std::vector<AudioClipPtr> clips;
  for (const SoundDef& d : LandingSoundRecipes(style)) clips.push_back(AudioSynth::Sound(d));
  if (clips.empty()) Log::Warning("[Audio] no landing sounds are called '" + std::string(style) + "'");
  return *MadeLandingSounds(style, &clips);
}

const std::vector<LoopDef>& MusicLoopRecipes() {
  static const std::vector<LoopDef> loops = [] {
    auto loop = [](const char* name, MusicMood mood, uint64_t seed, float root) {
      LoopDef d;
      d.name = name;
      d.mood = mood;
      d.seed = seed;
      d.rootFrequency = root;
      // Whole sections up to 90 s (82-88 s each): under the 96 s at 22.05 kHz the game
      // budgets for its one track, and long enough that a run rarely hears it come round.
      d.maxDuration = 90;
      d.peak = 0.6f;
      d.loudness = kMusicRms;
      d.sampleRate = 22050;
      return d;
    };
    return std::vector<LoopDef>{loop("music_calm", MusicMood::Calm, 5, 130.81f),
                                loop("music_driving", MusicMood::Driving, 8, 146.83f),
                                loop("music_intense", MusicMood::Intense, 13, 123.47f)};
  }();
  return loops;
}

std::vector<AudioClipPtr> MakeEveryClip() {
  std::vector<AudioClipPtr> clips;
  for (const SoundDef& d : SoundSetRecipes()) clips.push_back(AudioSynth::Sound(d));
  for (const std::string& style : LandingSoundStyles())
    for (const SoundDef& d : LandingSoundRecipes(style)) clips.push_back(AudioSynth::Sound(d));
  for (const LoopDef& d : MusicLoopRecipes()) clips.push_back(AudioSynth::Loop(d));
  return clips;
}

int WriteClips(const std::vector<AudioClipPtr>& clips, const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("[Audio] can't make " + dir + ": " + ec.message());
    return -1;
  }
  int written = 0;
  for (const AudioClipPtr& clip : clips)
    if (clip && clip->WriteWav(dir + "/" + clip->name() + ".wav")) ++written;
  return written;
}

}  // namespace game
