// AudioSynth: makes the game's sounds and music from small recipes, so no recorded audio
// has to ship. Every recipe is a plain record whose fields have workable defaults.
//
// Tones, sweeps, noise bursts, chords and layered sounds (Sound: notes with pitch glides,
// FM and vibrato, filtered noise, echo, a small room and soft clipping) fade in and out
// with raised-cosine edges of at least 5 ms (no clicks), start and end at silence, and are
// scaled so their loudest sample is exactly `peak` (never clipped), or quieter when a
// Sound asks for a loudness. Music loops (Loop) are seamless instead: their end leads into
// their start. Square and saw waves are band-limited (PolyBLEP) so they don't alias.
// Anything random (noise, the music's composition) comes from a generator local to the
// call, seeded by the recipe: the same recipe always gives the same samples, and the
// engine's Random stream is never touched. Output is mono 16-bit.
//
// A 90 s track or loop takes 0.1-0.2 s to make, so a game makes it on a worker thread
// (ClipComposer): the recipes share no state and log only for empty chords and sounds.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class Waveform : uint8_t { Sine, Triangle, Square, Saw };

/// Loudness over a note: up over attack, down to sustain over decay, held, then down to
/// silence over release so it ends at the note's end. Times in seconds, sustain 0..1.
/// When attack + release exceed the note they are shortened in proportion.
struct Envelope {
  float attack = 0.01f;
  float decay = 0.08f;
  float sustain = 0.7f;
  float release = 0.1f;
};

/// One steady note, optionally with vibrato.
struct ToneDef {
  std::string name = "tone";
  Waveform wave = Waveform::Sine;
  float frequency = 440.0f;  // Hz
  float duration = 0.25f;    // seconds
  float peak = 0.8f;         // loudest sample, 0..1
  Envelope envelope;
  float vibratoDepth = 0.0f;  // semitones either way
  float vibratoRate = 5.0f;   // Hz
  int sampleRate = 44100;
};

/// A glide from one frequency to another, even in pitch (exponential in Hz).
struct SweepDef {
  std::string name = "sweep";
  Waveform wave = Waveform::Sine;
  float startFrequency = 880.0f;
  float endFrequency = 220.0f;
  float duration = 0.3f;
  float peak = 0.8f;
  Envelope envelope;
  int sampleRate = 44100;
};

/// White noise through a low-pass whose cutoff glides from startCutoff to endCutoff,
/// with an optional high-pass (0 = none): whooshes, hits, hats.
struct NoiseDef {
  std::string name = "noise";
  float duration = 0.25f;
  float startCutoff = 6000.0f;  // Hz
  float endCutoff = 600.0f;     // Hz
  float highpass = 0.0f;        // Hz, 0 = off
  float peak = 0.6f;
  Envelope envelope{0.003f, 0.05f, 0.5f, 0.15f};
  uint64_t seed = 1;
  int sampleRate = 44100;
};

/// Several notes together (step 0) or one after another every `step` seconds (an
/// arpeggio); each note lasts noteDuration.
struct ChordDef {
  std::string name = "chord";
  Waveform wave = Waveform::Triangle;
  std::vector<float> frequencies;  // Hz
  float noteDuration = 0.5f;
  float step = 0.0f;
  float peak = 0.8f;
  Envelope envelope;
  int sampleRate = 44100;
};

/// One part of a layered sound: an oscillator note (optionally FM, with a pitch glide and
/// vibrato) or a filtered noise burst, placed `start` seconds into the sound.
struct SoundLayer {
  bool noise = false;             // a noise burst instead of a note
  Waveform wave = Waveform::Sine;
  float start = 0;                // seconds into the sound
  float duration = 0.2f;          // seconds
  float gain = 1;                 // loudness in the mix, before the whole is normalised
  float frequency = 440;          // Hz; for noise, the low-pass cutoff at the start
  float endFrequency = 0;         // Hz reached after glideTime (noise: the cutoff at the end); 0 = steady
  float glideTime = 0;            // seconds of the glide; 0 = the whole layer
  float fmRatio = 0;              // sine only: modulator pitch as a multiple of the note's; 0 = no FM
  float fmIndex = 0;              // phase bend in radians at the start...
  float fmIndexEnd = -1;          // ...and at the end (< 0: unchanged)
  float highpass = 0;             // noise only: Hz, 0 = off
  float vibratoDepth = 0;         // semitones either way
  float vibratoRate = 5;          // Hz
  Envelope envelope{0.003f, 0.05f, 0.6f, 0.1f};
};

/// A layered sound effect with finishing effects. Its length is the end of the last layer
/// plus the echo's and reverb's ring-out; the last 10 ms fade to silence.
struct SoundDef {
  std::string name = "sound";
  std::vector<SoundLayer> layers;
  float echoDelay = 0;        // seconds between repeats; 0 = no echo
  float echoFeedback = 0.35f; // each repeat's share of the last
  float echoWet = 0.4f;
  float reverbDecay = 0;      // seconds to fall by 60 dB; 0 = no reverb
  float reverbWet = 0.25f;
  float drive = 0;            // soft clipping, 0 (clean) .. 1 (squashed)
  float lowpass = 0;          // Hz, a gentle tone control over the whole; 0 = off
  float peak = 0.85f;         // loudest sample, 0..1
  /// Loudest 50 ms RMS wanted (0..1), so sounds of different shapes sit at one level; the
  /// peak still caps the gain. 0 = normalise by the peak only.
  float loudness = 0;
  uint64_t seed = 1;          // the noise layers' generator
  int sampleRate = 44100;
};

/// The character of a music loop.
enum class MusicMood : uint8_t { Calm, Driving, Intense };

/// A music loop composed from the seed in a mood: pads, bass, arpeggios, a melody of
/// repeated motifs and drums, in eight-bar sections. The clip is a whole number of bars and
/// seamless: notes, echoes and reverb that ring past the end continue at its start, so it
/// can loop without a gap or a click.
struct LoopDef {
  std::string name = "loop";
  uint64_t seed = 1;
  MusicMood mood = MusicMood::Driving;
  float tempo = 0;             // beats per minute; 0 = the mood's own
  float rootFrequency = 0;     // Hz of the key's root; 0 picks a key from the seed
  float maxDuration = 90;      // seconds (8..300): as many eight-bar sections as fit
  float peak = 0.6f;
  /// RMS wanted over the whole loop (0..1), so loops of different moods play at one level;
  /// the peak still caps the gain. 0 = normalise by the peak only.
  float loudness = 0;
  int sampleRate = 22050;
};

/// A background track composed from the seed: pad chords, bass, a melody built from
/// repeated motifs, arpeggios and light drums in alternating sections, with an intro,
/// an outro and a final chord ringing out to silence. It plays once (no loop seam).
struct MusicDef {
  std::string name = "music";
  uint64_t seed = 1;
  float duration = 90.0f;      // seconds (8..600); the clip is exactly this long
  float tempo = 0.0f;          // beats per minute; 0 picks 92..116 from the seed
  float rootFrequency = 0.0f;  // Hz of the key's root; 0 picks a key from the seed
  float peak = 0.7f;
  int sampleRate = 44100;
};

class AudioSynth {
 public:
  /// A steady note.
  static AudioClipPtr Tone(const ToneDef& def);
  /// A frequency glide.
  static AudioClipPtr Sweep(const SweepDef& def);
  /// A filtered noise burst.
  static AudioClipPtr Noise(const NoiseDef& def);
  /// A chord or arpeggio; an empty note list gives an empty clip and a warning.
  static AudioClipPtr Chord(const ChordDef& def);
  /// A layered sound with echo, reverb and soft clipping; no layers give an empty clip
  /// and a warning.
  static AudioClipPtr Sound(const SoundDef& def);
  /// A seamless music loop. With `cancelled`, composing checks it every bar and gives null
  /// once it reads true.
  static AudioClipPtr Loop(const LoopDef& def, const std::atomic<bool>* cancelled = nullptr);
  /// A seeded music track. With `cancelled`, composing checks it every bar and gives
  /// null once it reads true (a worker thread asked to stop).
  static AudioClipPtr Music(const MusicDef& def, const std::atomic<bool>* cancelled = nullptr);

  /// Frequency in Hz of the note `semitones` above A4 (440 Hz); negative is below.
  static float NoteFrequency(float semitonesFromA4);

  /// While one lives, the tones, sweeps, noises and chords made on its thread have their
  /// usual length, rate and name but silent samples: nothing is rendered. For runs that
  /// play nothing yet time their sources by the clips' lengths (headless runs).
  class SilentScope {
   public:
    SilentScope();
    ~SilentScope();
    SilentScope(const SilentScope&) = delete;
    SilentScope& operator=(const SilentScope&) = delete;

   private:
    bool was_;
  };
};

}  // namespace engine
