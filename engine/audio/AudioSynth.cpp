// AudioSynth: oscillators, envelopes, filtered noise and the seeded music composer.
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinEdge = 0.005;  // shortest fade at either end of a note, seconds

// splitmix64: a small generator local to each call, so synthesis never touches Random.
struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  int Range(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + int(Next() % uint64_t(hiExclusive - lo));
  }
  bool Chance(double p) { return Unit() < p; }
};

int SampleRate(int requested) { return std::clamp(requested, 8000, 192000); }
double Seconds(float s, double lo, double hi) {
  return std::isfinite(s) ? std::clamp(double(s), lo, hi) : lo;
}
double Hz(float f) { return std::isfinite(f) ? std::clamp(double(f), 10.0, 20000.0) : 440.0; }

// --- envelope -------------------------------------------------------------------------------

struct Shape {
  double attack, decay, sustain, release, duration;
};

Shape MakeShape(const Envelope& e, double duration) {
  Shape s;
  s.duration = duration;
  const double edge = std::min(kMinEdge, duration / 2);
  s.attack = std::max(edge, std::isfinite(e.attack) ? double(e.attack) : 0.0);
  s.release = std::max(edge, std::isfinite(e.release) ? double(e.release) : 0.0);
  if (s.attack + s.release > duration) {  // shrink both to fit, keeping their ratio
    double k = duration / (s.attack + s.release);
    s.attack *= k;
    s.release *= k;
    if (s.attack < edge) {
      s.attack = edge;
      s.release = duration - edge;
    } else if (s.release < edge) {
      s.release = edge;
      s.attack = duration - edge;
    }
  }
  s.decay = std::clamp(std::isfinite(e.decay) ? double(e.decay) : 0.0, 0.0,
                       duration - s.attack - s.release);
  s.sustain = std::clamp(std::isfinite(e.sustain) ? double(e.sustain) : 1.0, 0.0, 1.0);
  return s;
}

// One cycle of a sine in a table, read with linear interpolation (error below 1e-7):
// several times faster than std::sin, which matters for minutes of music.
constexpr int kTableSize = 4096;
const float* SineTable() {
  static const std::vector<float> table = [] {
    std::vector<float> t(kTableSize + 1);
    for (int i = 0; i <= kTableSize; ++i) t[size_t(i)] = float(std::sin(kTwoPi * i / kTableSize));
    return t;
  }();
  return table.data();
}

// sin(2 pi p) for a phase p in cycles, 0 <= p < 1.
double SineOfPhase(double p) {
  double x = p * kTableSize;
  int i = int(x);
  double f = x - i;
  const float* t = SineTable();
  return t[i] + f * (t[i + 1] - t[i]);
}

double Wrap(double p) { return p - std::floor(p); }

// 0 at x = 0 rising smoothly to 1 at x = 1: (1 - cos(pi x)) / 2.
double RaisedCosine(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return 0.5 - 0.5 * SineOfPhase(Wrap(0.25 + 0.5 * x));
}

double HeldLevel(const Shape& s, double t) {  // attack, decay and sustain, ignoring release
  if (t < s.attack) return RaisedCosine(t / s.attack);
  if (t < s.attack + s.decay)
    return 1.0 + (s.sustain - 1.0) * RaisedCosine((t - s.attack) / s.decay);
  return s.sustain;
}

double Level(const Shape& s, double t) {
  if (t < 0 || t >= s.duration) return 0.0;
  double releaseStart = s.duration - s.release;
  if (t < releaseStart) return HeldLevel(s, t);
  return HeldLevel(s, releaseStart) * (1.0 - RaisedCosine((t - releaseStart) / s.release));
}

// --- oscillators ------------------------------------------------------------------------------

// PolyBLEP correction for a step at phase 0 (phase p, increment dt, both in cycles).
double Blep(double p, double dt) {
  if (p < dt) {
    p /= dt;
    return p + p - p * p - 1.0;
  }
  if (p > 1.0 - dt) {
    p = (p - 1.0) / dt;
    return p * p + p + p + 1.0;
  }
  return 0.0;
}

// One sample of waveform W at phase p (cycles, 0 <= p < 1) advancing dt per sample.
template <Waveform W>
inline double Oscillator(const float* sine, double p, double dt) {
  if constexpr (W == Waveform::Sine) {
    double x = p * kTableSize;
    int i = int(x);
    return sine[i] + (x - i) * (sine[i + 1] - sine[i]);
  } else if constexpr (W == Waveform::Triangle) {  // starts at 0 rising, like the sine
    double q = p + 0.25;
    if (q >= 1.0) q -= 1.0;
    return 1.0 - 4.0 * std::abs(q - 0.5);
  } else if constexpr (W == Waveform::Square) {
    double q = p + 0.5;
    if (q >= 1.0) q -= 1.0;
    return (p < 0.5 ? 1.0 : -1.0) + Blep(p, dt) - Blep(q, dt);
  } else {
    return 2.0 * p - 1.0 - Blep(p, dt);
  }
}

// One note mixed into out at start seconds.
struct Note {
  Waveform wave = Waveform::Sine;
  double frequency = 440;
  double endFrequency = 0;  // > 0: glide to it over the note
  double duration = 0.25;
  double amplitude = 1;
  Envelope envelope;
  double vibratoDepth = 0;  // semitones
  double vibratoRate = 5;
  double vibratoDelay = 0;  // seconds before the vibrato starts
};

// The envelope and the vibrato change slowly: they are worked out every kBlock samples
// (0.7 ms at 44.1 kHz) and the envelope is interpolated in between.
constexpr int kBlock = 32;

template <Waveform W>
void AddNoteOf(std::vector<float>& out, int rate, double start, const Note& n) {
  const float* sine = SineTable();
  const Shape shape = MakeShape(n.envelope, n.duration);
  const int64_t first = std::max<int64_t>(0, std::llround(start * rate));
  const int64_t count =
      std::min(int64_t(std::ceil(n.duration * rate)), int64_t(out.size()) - first);
  const double step = 1.0 / rate;
  const double glide =
      n.endFrequency > 0 ? std::pow(n.endFrequency / n.frequency, 1.0 / (n.duration * rate)) : 1.0;
  const double vib = n.vibratoDepth / 12.0 * std::numbers::ln2;  // small-angle 2^x
  double f = n.frequency, phase = 0;
  double level = Level(shape, 0);
  for (int64_t k0 = 0; k0 < count; k0 += kBlock) {
    const int64_t k1 = std::min(k0 + kBlock, count);
    const double t = double(k0) * step;
    const double nextLevel = Level(shape, double(k1) * step);
    const double dLevel = (nextLevel - level) / double(k1 - k0);
    double wobble = 1.0;
    if (vib != 0 && t > n.vibratoDelay) {
      double ramp = std::min(1.0, (t - n.vibratoDelay) / 0.15);
      wobble = 1.0 + vib * ramp * SineOfPhase(Wrap(n.vibratoRate * t));
    }
    float* o = out.data() + first;
    for (int64_t k = k0; k < k1; ++k) {
      const double dt = std::min(f * wobble * step, 0.5);
      o[k] += float(n.amplitude * level * Oscillator<W>(sine, phase, dt));
      level += dLevel;
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
      f *= glide;
    }
    level = nextLevel;
  }
}

void AddNote(std::vector<float>& out, int rate, double start, const Note& n) {
  switch (n.wave) {
    case Waveform::Sine:
      return AddNoteOf<Waveform::Sine>(out, rate, start, n);
    case Waveform::Triangle:
      return AddNoteOf<Waveform::Triangle>(out, rate, start, n);
    case Waveform::Square:
      return AddNoteOf<Waveform::Square>(out, rate, start, n);
    case Waveform::Saw:
      return AddNoteOf<Waveform::Saw>(out, rate, start, n);
  }
}

// Filtered noise mixed into out: a two-pole low-pass gliding between cutoffs, then an
// optional one-pole high-pass.
void AddNoise(std::vector<float>& out, int rate, double start, double duration, double amplitude,
              double cutoffStart, double cutoffEnd, double highpass, const Envelope& env,
              Rng& rng) {
  const Shape shape = MakeShape(env, duration);
  const int64_t first = std::llround(start * rate);
  const int64_t count = int64_t(std::ceil(duration * rate));
  const double glide = std::pow(cutoffEnd / cutoffStart, 1.0 / double(count));
  const double hpA = highpass > 0 ? 1.0 - std::exp(-kTwoPi * highpass / rate) : 0.0;
  double cutoff = cutoffStart, lp1 = 0, lp2 = 0, hpLow = 0;
  for (int64_t k = 0; k < count; ++k) {
    double a = 1.0 - std::exp(-kTwoPi * std::min(cutoff, 0.45 * rate) / rate);
    double x = rng.Unit() * 2.0 - 1.0;
    lp1 += a * (x - lp1);
    lp2 += a * (lp1 - lp2);
    double y = lp2;
    if (hpA > 0) {
      hpLow += hpA * (y - hpLow);
      y -= hpLow;
    }
    cutoff *= glide;
    int64_t at = first + k;
    if (at < 0) continue;
    if (at >= int64_t(out.size())) break;
    out[size_t(at)] += float(amplitude * Level(shape, double(k) / rate) * y);
  }
}

// Scales the mix so its loudest sample is peak, and makes the clip.
// Whether clips made on this thread are left silent (AudioSynth::SilentScope).
thread_local bool tSilent = false;

AudioClipPtr Finish(const std::string& name, std::vector<float>& mix, float peak, int rate) {
  if (tSilent) return AudioClip::Create(name, std::vector<int16_t>(mix.size(), 0), 1, rate);
  float target = std::isfinite(peak) ? std::clamp(peak, 0.0f, 1.0f) : 0.8f;
  float loudest = 0;
  for (float v : mix) loudest = std::max(loudest, std::abs(v));
  if (loudest > 0) {
    float k = target / loudest;
    for (float& v : mix) v *= k;
  }
  if (!mix.empty()) mix.front() = mix.back() = 0.0f;
  return AudioClip::FromFloats(name, mix, 1, rate);
}

std::vector<float> Buffer(double seconds, int rate) {
  return std::vector<float>(size_t(std::ceil(seconds * rate)), 0.0f);
}

// --- music ------------------------------------------------------------------------------------

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};  // degrees 1 2 3 5 6 of the major scale

// Semitones above the root of scale degree d (0-based, may exceed an octave).
int DegreeSemitones(int d) {
  int octave = d >= 0 ? d / 7 : (d - 6) / 7;
  return kMajor[d - octave * 7] + 12 * octave;
}

double Pitch(double root, int semitones) { return root * std::exp2(semitones / 12.0); }

struct MotifNote {
  int slot;    // eighth-note slot in a two-bar phrase (0..15)
  int length;  // in eighths
  int step;    // index into the two-octave pentatonic ladder
};
using Motif = std::vector<MotifNote>;

Motif MakeMotif(Rng& rng, int firstSlot, const Motif& keep) {
  Motif m;
  for (const MotifNote& n : keep)
    if (n.slot < firstSlot) m.push_back(n);
  int step = m.empty() ? 5 + rng.Range(-1, 2) : m.back().step;
  for (int s = firstSlot; s < 16; ++s) {
    double p = s >= 14 ? 0.15 : s % 4 == 0 ? 0.85 : s % 2 == 0 ? 0.55 : 0.3;
    if (!(s == 0 || rng.Chance(p))) continue;
    static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2};
    step = std::clamp(step + kSteps[rng.Range(0, 7)], 2, 10);
    m.push_back({s, 1, step});
  }
  for (size_t i = 0; i < m.size(); ++i) {  // each note lasts until the next, at most a half
    int next = i + 1 < m.size() ? m[i + 1].slot : 16;
    m[i].length = std::clamp(next - m[i].slot, 1, 4);
  }
  return m;
}

struct Drums {
  std::vector<float> kick, snare, hat;
};

Drums MakeDrums(int rate, Rng& rng) {
  Drums d;
  d.kick = Buffer(0.18, rate);
  Note kick;
  kick.frequency = 130;
  kick.endFrequency = 45;
  kick.duration = 0.18;
  kick.amplitude = 0.55;
  kick.envelope = {0.002f, 0.15f, 0.0f, 0.02f};
  AddNote(d.kick, rate, 0, kick);

  d.snare = Buffer(0.16, rate);
  AddNoise(d.snare, rate, 0, 0.16, 0.9, 5000, 2500, 800, {0.002f, 0.12f, 0.0f, 0.03f}, rng);
  Note body;
  body.wave = Waveform::Triangle;
  body.frequency = 190;
  body.endFrequency = 160;
  body.duration = 0.09;
  body.amplitude = 0.12;
  body.envelope = {0.002f, 0.07f, 0.0f, 0.02f};
  AddNote(d.snare, rate, 0, body);

  d.hat = Buffer(0.05, rate);
  AddNoise(d.hat, rate, 0, 0.05, 0.7, 12000, 9000, 7000, {0.001f, 0.035f, 0.0f, 0.01f}, rng);
  return d;
}

void AddSample(std::vector<float>& out, int rate, double start, const std::vector<float>& s,
               float gain) {
  size_t first = size_t(std::llround(start * rate));
  for (size_t k = 0; k < s.size() && first + k < out.size(); ++k) out[first + k] += gain * s[k];
}

}  // namespace

// --- recipes ------------------------------------------------------------------------------------

AudioSynth::SilentScope::SilentScope() : was_(tSilent) { tSilent = true; }
AudioSynth::SilentScope::~SilentScope() { tSilent = was_; }

float AudioSynth::NoteFrequency(float semitonesFromA4) {
  return float(440.0 * std::exp2(double(semitonesFromA4) / 12.0));
}

AudioClipPtr AudioSynth::Tone(const ToneDef& def) {
  const int rate = SampleRate(def.sampleRate);
  Note n;
  n.wave = def.wave;
  n.frequency = Hz(def.frequency);
  n.duration = Seconds(def.duration, 0.01, 600);
  n.envelope = def.envelope;
  n.vibratoDepth = std::isfinite(def.vibratoDepth) ? std::clamp(def.vibratoDepth, 0.0f, 2.0f) : 0;
  n.vibratoRate = Seconds(def.vibratoRate, 0.1, 20);
  std::vector<float> mix = Buffer(n.duration, rate);
  if (!tSilent) AddNote(mix, rate, 0, n);
  return Finish(def.name, mix, def.peak, rate);
}

AudioClipPtr AudioSynth::Sweep(const SweepDef& def) {
  const int rate = SampleRate(def.sampleRate);
  Note n;
  n.wave = def.wave;
  n.frequency = Hz(def.startFrequency);
  n.endFrequency = Hz(def.endFrequency);
  n.duration = Seconds(def.duration, 0.01, 600);
  n.envelope = def.envelope;
  std::vector<float> mix = Buffer(n.duration, rate);
  if (!tSilent) AddNote(mix, rate, 0, n);
  return Finish(def.name, mix, def.peak, rate);
}

AudioClipPtr AudioSynth::Noise(const NoiseDef& def) {
  const int rate = SampleRate(def.sampleRate);
  const double duration = Seconds(def.duration, 0.01, 600);
  const double hp = std::isfinite(def.highpass) && def.highpass > 0 ? Hz(def.highpass) : 0.0;
  Rng rng(def.seed);
  std::vector<float> mix = Buffer(duration, rate);
  if (!tSilent)
    AddNoise(mix, rate, 0, duration, 1.0, Hz(def.startCutoff), Hz(def.endCutoff), hp, def.envelope,
             rng);
  return Finish(def.name, mix, def.peak, rate);
}

AudioClipPtr AudioSynth::Chord(const ChordDef& def) {
  const int rate = SampleRate(def.sampleRate);
  if (def.frequencies.empty()) {
    Log::Warning("[Audio] chord '" + def.name + "' has no notes; its clip is empty");
    return AudioClip::Create(def.name, {}, 1, rate);
  }
  const double note = Seconds(def.noteDuration, 0.01, 600);
  const double step = Seconds(def.step, 0, 60);
  std::vector<float> mix = Buffer(step * double(def.frequencies.size() - 1) + note, rate);
  for (size_t i = 0; i < def.frequencies.size() && !tSilent; ++i) {
    Note n;
    n.wave = def.wave;
    n.frequency = Hz(def.frequencies[i]);
    n.duration = note;
    n.envelope = def.envelope;
    AddNote(mix, rate, step * double(i), n);
  }
  return Finish(def.name, mix, def.peak, rate);
}

AudioClipPtr AudioSynth::Music(const MusicDef& def, const std::atomic<bool>* cancelled) {
  const int rate = SampleRate(def.sampleRate);
  Rng rng(def.seed ^ 0x5A17C0DEull);
  const double duration = Seconds(def.duration, 8, 600);
  const double tempo = def.tempo > 0 ? Seconds(def.tempo, 50, 200) : 92 + rng.Range(0, 25);
  static constexpr double kRoots[] = {130.81, 146.83, 164.81, 174.61, 196.00, 220.00, 233.08};
  const double root = def.rootFrequency > 0 ? Hz(def.rootFrequency) : kRoots[rng.Range(0, 7)];
  const double beat = 60.0 / tempo, bar = 4 * beat, eighth = beat / 2;
  const int bars = std::max(1, int((duration - 2.0) / bar));  // at least 2 s of final chord
  const double tail = duration - bars * bar;

  // The plan: 2 intro bars (pad, arpeggio), sections of 8 bars alternating A (melody,
  // bass, hats) and B (second melody, arpeggio, full drums), 2 outro bars, final chord.
  static constexpr int kProgressions[][4] = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4},
                                             {3, 4, 0, 5}, {0, 3, 4, 4}, {5, 4, 3, 4}};
  const int progA = rng.Range(0, 6);
  int progB = rng.Range(0, 5);
  if (progB >= progA) ++progB;
  const int bassPattern = rng.Range(0, 3);
  const int arpPattern = rng.Range(0, 3);
  const Motif motifA1 = MakeMotif(rng, 0, {});
  const Motif motifA2 = MakeMotif(rng, 10, motifA1);
  const Motif motifB1 = MakeMotif(rng, 0, {});
  const Motif motifB2 = MakeMotif(rng, 8, motifB1);
  const Drums drums = MakeDrums(rate, rng);
  const int intro = bars >= 8 ? 2 : 0, outro = bars >= 8 ? 2 : 0;

  std::vector<float> mix = Buffer(duration, rate);
  for (int b = 0; b < bars; ++b) {
    if (cancelled && cancelled->load(std::memory_order_relaxed)) return nullptr;
    const double t0 = b * bar;
    const bool isIntro = b < intro, isOutro = b >= bars - outro;
    const int inSection = b - intro;
    const bool sectionB = !isIntro && !isOutro && (inSection / 8) % 2 == 1;
    const int degree = isIntro || isOutro ? kProgressions[progA][b % 4]
                                          : kProgressions[sectionB ? progB : progA][inSection % 4];
    int chord[3];
    for (int i = 0; i < 3; ++i) chord[i] = DegreeSemitones(degree + 2 * i) % 12;  // close voicing
    const int chordRoot = chord[0];

    // Pad: each chord tone as two slightly detuned triangles, overlapping the next bar.
    for (int tone : chord) {
      for (double detune : {0.9983, 1.0017}) {
        Note n;
        n.wave = Waveform::Triangle;
        n.frequency = Pitch(root, tone) * detune;
        n.duration = bar + 0.35;
        n.amplitude = 0.07;
        n.envelope = {0.25f, 0.5f, 0.8f, 0.4f};
        AddNote(mix, rate, t0, n);
      }
    }

    // Bass, an octave below the root.
    if (!isIntro) {
      struct Hit {
        double at, length;
        int semis;
      };
      static constexpr Hit kPatterns[3][4] = {
          {{0, 1.8, 0}, {2, 1.8, 0}, {-1, 0, 0}, {-1, 0, 0}},
          {{0, 1.4, 0}, {1.5, 0.45, 0}, {2, 0.9, 7}, {3, 0.9, 0}},
          {{0, 0.9, 0}, {1, 0.9, 0}, {2, 0.9, 7}, {3, 0.9, 0}}};
      for (const Hit& h : kPatterns[isOutro ? 0 : bassPattern]) {
        if (h.at < 0) continue;
        Note n;
        n.wave = Waveform::Triangle;
        n.frequency = Pitch(root / 2, chordRoot + h.semis);
        n.duration = h.length * beat;
        n.amplitude = 0.26;
        n.envelope = {0.006f, 0.2f, 0.55f, 0.06f};
        AddNote(mix, rate, t0 + h.at * beat, n);
      }
    }

    // Arpeggio in sixteenths two octaves up (intro and B sections).
    if (isIntro || sectionB) {
      static constexpr int kOrders[3][8] = {
          {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 3, 1, 2, 0, 3}};
      for (int i = 0; i < 16; ++i) {
        int which = kOrders[arpPattern][i % 8];
        int semis = which == 3 ? chord[0] + 12 : chord[which];
        Note n;
        n.wave = Waveform::Sine;
        n.frequency = Pitch(root * 4, semis);
        n.duration = beat / 4;
        n.amplitude = isIntro ? 0.05 : 0.065;
        n.envelope = {0.003f, 0.08f, 0.0f, 0.02f};
        AddNote(mix, rate, t0 + i * beat / 4, n);
      }
    }

    // Melody: two-bar motifs, the second half of each four-bar phrase varied; notes on
    // strong beats move to the nearest chord tone.
    if (!isIntro && (!isOutro || b == bars - outro)) {
      const bool secondHalf = (inSection / 2) % 2 == 1;
      const Motif& motif =
          sectionB ? (secondHalf ? motifB2 : motifB1) : (secondHalf ? motifA2 : motifA1);
      const int firstSlot = (inSection % 2) * 8;
      for (const MotifNote& m : motif) {
        if (m.slot < firstSlot || m.slot >= firstSlot + 8) continue;
        int semis = kPentatonic[m.step % 5] + 12 * (m.step / 5);
        if (m.slot % 4 == 0) {  // the nearest chord tone, the note itself if it is one
          bool found = false;
          for (int d = 0; d <= 2 && !found; ++d)
            for (int cand : {semis - d, semis + d})
              for (int c : chord)
                if (!found && ((cand % 12) + 12) % 12 == c) {
                  semis = cand;
                  found = true;
                }
        }
        const double at = t0 + (m.slot - firstSlot) * eighth;
        const double length = m.length * eighth * 0.92;
        for (auto [wave, amp] : {std::pair{Waveform::Triangle, 0.16}, {Waveform::Square, 0.035}}) {
          Note n;
          n.wave = wave;
          n.frequency = Pitch(root * 2, semis);
          n.duration = length;
          n.amplitude = isOutro ? amp * 0.7 : amp;
          n.envelope = {0.008f, 0.15f, 0.45f, 0.07f};
          n.vibratoDepth = 0.12;
          n.vibratoRate = 5.5;
          n.vibratoDelay = 0.12;
          AddNote(mix, rate, at, n);
        }
      }
    }

    // Drums: hats in eighths everywhere but the intro and outro; kick on 1 (A) or 1 and 3
    // (B) with snare on 2 and 4.
    if (!isIntro && !isOutro) {
      for (int i = 0; i < 8; ++i)
        AddSample(mix, rate, t0 + i * eighth, drums.hat, i % 2 ? 0.8f : 0.5f);
      AddSample(mix, rate, t0, drums.kick, 1.0f);
      if (sectionB) {
        AddSample(mix, rate, t0 + 2 * beat, drums.kick, 0.9f);
        AddSample(mix, rate, t0 + beat, drums.snare, 1.0f);
        AddSample(mix, rate, t0 + 3 * beat, drums.snare, 1.0f);
      }
    }
  }

  // The final tonic chord and bass ring out to silence at the end of the clip.
  const double end = bars * bar;
  for (int i = 0; i < 3; ++i) {
    Note n;
    n.wave = Waveform::Triangle;
    n.frequency = Pitch(root, DegreeSemitones(2 * i) % 12);
    n.duration = tail;
    n.amplitude = 0.09;
    n.envelope = {0.15f, 0.6f, 0.7f, float(tail * 0.8)};
    AddNote(mix, rate, end, n);
  }
  Note bass;
  bass.wave = Waveform::Triangle;
  bass.frequency = root / 2;
  bass.duration = tail;
  bass.amplitude = 0.22;
  bass.envelope = {0.006f, 0.4f, 0.5f, float(tail * 0.8)};
  AddNote(mix, rate, end, bass);
  return Finish(def.name, mix, def.peak, rate);
}

}  // namespace engine
