// SynthDsp: the synthesiser's building blocks, shared by its recipes (AudioSynth*.cpp):
// a generator local to each recipe, envelopes, band-limited and FM oscillators with pitch
// glides, filtered noise, and the finishing effects (echo, a small room reverb, soft
// clipping, DC removal, loudness). Internal to the audio layer; game code uses AudioSynth.
//
// Everything works on mono float buffers. Effects that feed back (echo, reverb) can run
// "looped": the buffer is treated as one period of an endless signal, so a loop's tail
// rings on over its own start and the wrap stays seamless.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioSynth.h"

namespace engine::synth {

// splitmix64: a small generator local to each call, so synthesis never touches Random.
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t Next();
  double Unit();                        // [0, 1)
  int Range(int lo, int hiExclusive);   // lo when the range is empty
  bool Chance(double p) { return Unit() < p; }
};

int SampleRate(int requested);
/// s clamped to lo..hi; lo when not finite.
double Seconds(float s, double lo, double hi);
/// f clamped to 10..20000 Hz; 440 when not finite.
double Hz(float f);

/// One note (or glide) mixed into a buffer.
struct Note {
  Waveform wave = Waveform::Sine;
  double frequency = 440;
  double endFrequency = 0;  // > 0: glide to it (evenly in pitch)
  double glideTime = 0;     // seconds the glide takes; 0 = the whole note
  double duration = 0.25;
  double amplitude = 1;
  Envelope envelope;
  double vibratoDepth = 0;  // semitones
  double vibratoRate = 5;
  double vibratoDelay = 0;  // seconds before the vibrato starts
  // FM (sine waves only): a sine modulator at fmRatio x the pitch bends the carrier's
  // phase by fmIndex radians, moving to fmIndexEnd over the note (bright to mellow).
  double fmRatio = 0;
  double fmIndex = 0;
  double fmIndexEnd = -1;   // < 0: stays at fmIndex
};
void AddNote(std::vector<float>& out, int rate, double start, const Note& n);

/// White noise through a two-pole low-pass gliding between cutoffs, then an optional
/// one-pole high-pass (0 = none), mixed into a buffer.
struct NoiseBurst {
  double duration = 0.2;
  double amplitude = 1;
  double cutoffStart = 6000, cutoffEnd = 600;  // Hz
  double highpass = 0;                          // Hz
  Envelope envelope{0.003f, 0.05f, 0.5f, 0.15f};
};
void AddNoise(std::vector<float>& out, int rate, double start, const NoiseBurst& b, Rng& rng);

/// Mixes s into out at start seconds, times gain.
void AddSample(std::vector<float>& out, int rate, double start, const std::vector<float>& s,
               float gain);
/// A silent buffer long enough for seconds.
std::vector<float> Buffer(double seconds, int rate);

/// Repeats at `delay` seconds, each `feedback` times the last and duller (damping 0..1).
void Echo(std::vector<float>& x, int rate, double delay, double feedback, double damping,
          double wet, bool looped);
/// A small room: four damped combs and two all-passes; `decay` is the time in seconds the
/// tail takes to fall by 60 dB, `wet` the share of reverb in the result.
void Reverb(std::vector<float>& x, int rate, double decay, double wet, bool looped);
/// Rounds off peaks smoothly (tanh); drive 0 leaves the sound as it is, 1 squashes hard.
/// The level is kept so quiet parts pass through unchanged.
void SoftClip(std::vector<float>& x, double drive);
/// A first-order low-pass at hz over the whole buffer (tone control).
void Lowpass(std::vector<float>& x, int rate, double hz, bool looped);
/// The loudest sample's magnitude.
float PeakOf(const std::vector<float>& x);
/// Subtracts the buffer's mean.
void RemoveDc(std::vector<float>& x);
/// Loudest RMS over any 50 ms stretch: a short sound's perceived loudness.
double ShortTermRms(const std::vector<float>& x, int rate);

/// 0 at x = 0 rising smoothly to 1 at x = 1.
double RaisedCosine(double x);

}  // namespace engine::synth
