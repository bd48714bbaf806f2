// SynthDsp: envelopes, oscillators, noise and the finishing effects of the synthesiser.
#include "engine/audio/SynthDsp.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMinEdge = 0.005;  // shortest fade at either end of a note, seconds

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
inline double SineOfPhase(const float* t, double p) {
  double x = p * kTableSize;
  int i = int(x);
  double f = x - i;
  return t[i] + f * (t[i + 1] - t[i]);
}
double SineOfPhase(double p) { return SineOfPhase(SineTable(), p); }

double Wrap(double p) { return p - std::floor(p); }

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

// PolyBLAMP correction for a corner (a step in slope) at phase 0.
double Blamp(double p, double dt) {
  if (p < dt) {
    p = p / dt - 1.0;
    return -p * p * p / 3.0;
  }
  if (p > 1.0 - dt) {
    p = (p - 1.0) / dt + 1.0;
    return p * p * p / 3.0;
  }
  return 0.0;
}

// Oscillator kinds: the four waveforms, and FM (a sine whose phase a second sine bends).
enum class Osc { Sine, Triangle, Square, Saw, Fm };

// One sample of oscillator O at phase p (cycles, 0 <= p < 1) advancing dt per sample
// (square, saw and triangle are band-limited by PolyBLEP and PolyBLAMP);
// m is the FM modulator's phase bend in cycles.
template <Osc O>
inline double Oscillator(const float* sine, double p, double dt, double m) {
  if constexpr (O == Osc::Sine) {
    return SineOfPhase(sine, p);
  } else if constexpr (O == Osc::Fm) {
    return SineOfPhase(sine, Wrap(p + m));
  } else if constexpr (O == Osc::Triangle) {  // starts at 0 rising, like the sine
    double q = p + 0.25;
    if (q >= 1.0) q -= 1.0;
    double r = q + 0.5;
    if (r >= 1.0) r -= 1.0;
    // PolyBLAMP rounds the corners at q = 0 (turning up) and q = 0.5 (turning down),
    // taking the aliasing of a fast triangle down by about 13 dB.
    return 1.0 - 4.0 * std::abs(q - 0.5) + 4.0 * dt * (Blamp(q, dt) - Blamp(r, dt));
  } else if constexpr (O == Osc::Square) {
    double q = p + 0.5;
    if (q >= 1.0) q -= 1.0;
    return (p < 0.5 ? 1.0 : -1.0) + Blep(p, dt) - Blep(q, dt);
  } else {
    return 2.0 * p - 1.0 - Blep(p, dt);
  }
}

// The envelope, vibrato and FM index change slowly: they are worked out every kBlock
// samples (0.7 ms at 44.1 kHz) and the envelope is interpolated in between.
constexpr int kBlock = 32;

template <Osc O>
void AddNoteOf(std::vector<float>& out, int rate, double start, const Note& n) {
  const float* sine = SineTable();
  const Shape shape = MakeShape(n.envelope, n.duration);
  const int64_t first = std::max<int64_t>(0, std::llround(start * rate));
  const int64_t count =
      std::min(int64_t(std::ceil(n.duration * rate)), int64_t(out.size()) - first);
  if (count <= 0) return;
  const double step = 1.0 / rate;
  const double glideSeconds = n.glideTime > 0 ? std::min(n.glideTime, n.duration) : n.duration;
  const int64_t glideSamples = std::max<int64_t>(1, std::llround(glideSeconds * rate));
  const double glide =
      n.endFrequency > 0 ? std::pow(n.endFrequency / n.frequency, 1.0 / double(glideSamples)) : 1.0;
  const double vib = n.vibratoDepth / 12.0 * std::numbers::ln2;  // small-angle 2^x
  const double indexEnd = n.fmIndexEnd >= 0 ? n.fmIndexEnd : n.fmIndex;
  double f = n.frequency, phase = 0, modPhase = 0;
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
    // The index in cycles of phase bend (radians / 2 pi).
    const double index = (n.fmIndex + (indexEnd - n.fmIndex) * (t / n.duration)) / kTwoPi;
    float* o = out.data() + first;
    for (int64_t k = k0; k < k1; ++k) {
      const double dt = std::min(f * wobble * step, 0.5);
      double m = 0;
      if constexpr (O == Osc::Fm) {
        m = index * SineOfPhase(sine, modPhase);
        modPhase += dt * n.fmRatio;
        modPhase -= std::floor(modPhase);
      }
      o[k] += float(n.amplitude * level * Oscillator<O>(sine, phase, dt, m));
      level += dLevel;
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
      if (k < glideSamples) f *= glide;
    }
    level = nextLevel;
  }
}

// A delay line read `delay` samples behind the write position.
struct Delay {
  std::vector<float> line;
  size_t at = 0;
  explicit Delay(size_t n) : line(std::max<size_t>(1, n), 0.0f) {}
  float Read() const { return line[at]; }
  void Write(float v) {
    line[at] = v;
    if (++at == line.size()) at = 0;
  }
};

// Runs fx over x; looped, it first runs over the buffer's last `memory` seconds to reach
// the state a loop has when it comes round again (an effect forgets what is older than
// that), then for real.
template <typename Fx>
void Run(std::vector<float>& x, bool looped, double memory, int rate, Fx&& fx) {
  if (looped) {
    const size_t warm = std::min(x.size(), size_t(std::max(0.0, memory) * rate) + 1);
    for (size_t i = x.size() - warm; i < x.size(); ++i) (void)fx(x[i]);
  }
  for (float& v : x) v = fx(v);
}

}  // namespace

// --- generator and argument guards ------------------------------------------------------------

uint64_t Rng::Next() {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
double Rng::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
int Rng::Range(int lo, int hiExclusive) {
  return hiExclusive <= lo ? lo : lo + int(Next() % uint64_t(hiExclusive - lo));
}

int SampleRate(int requested) { return std::clamp(requested, 8000, 192000); }
double Seconds(float s, double lo, double hi) {
  return std::isfinite(s) ? std::clamp(double(s), lo, hi) : lo;
}
double Hz(float f) { return std::isfinite(f) ? std::clamp(double(f), 10.0, 20000.0) : 440.0; }

double RaisedCosine(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return 0.5 - 0.5 * SineOfPhase(Wrap(0.25 + 0.5 * x));
}

// --- sources ----------------------------------------------------------------------------------

void AddNote(std::vector<float>& out, int rate, double start, const Note& n) {
  if (n.fmRatio > 0 && n.wave == Waveform::Sine) return AddNoteOf<Osc::Fm>(out, rate, start, n);
  switch (n.wave) {
    case Waveform::Sine:
      return AddNoteOf<Osc::Sine>(out, rate, start, n);
    case Waveform::Triangle:
      return AddNoteOf<Osc::Triangle>(out, rate, start, n);
    case Waveform::Square:
      return AddNoteOf<Osc::Square>(out, rate, start, n);
    case Waveform::Saw:
      return AddNoteOf<Osc::Saw>(out, rate, start, n);
  }
}

void AddNoise(std::vector<float>& out, int rate, double start, const NoiseBurst& b, Rng& rng) {
  const Shape shape = MakeShape(b.envelope, b.duration);
  const int64_t first = std::llround(start * rate);
  const int64_t count = int64_t(std::ceil(b.duration * rate));
  const double glide = std::pow(b.cutoffEnd / b.cutoffStart, 1.0 / double(std::max<int64_t>(1, count)));
  const double hpA = b.highpass > 0 ? 1.0 - std::exp(-kTwoPi * b.highpass / rate) : 0.0;
  double cutoff = b.cutoffStart, lp1 = 0, lp2 = 0, hpLow = 0;
  double a = 0;
  for (int64_t k = 0; k < count; ++k) {
    if (k % kBlock == 0) a = 1.0 - std::exp(-kTwoPi * std::min(cutoff, 0.45 * rate) / rate);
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
    out[size_t(at)] += float(b.amplitude * Level(shape, double(k) / rate) * y);
  }
}

void AddSample(std::vector<float>& out, int rate, double start, const std::vector<float>& s,
               float gain) {
  size_t first = size_t(std::max<int64_t>(0, std::llround(start * rate)));
  for (size_t k = 0; k < s.size() && first + k < out.size(); ++k) out[first + k] += gain * s[k];
}

std::vector<float> Buffer(double seconds, int rate) {
  return std::vector<float>(size_t(std::ceil(std::max(0.0, seconds) * rate)), 0.0f);
}

// --- effects ----------------------------------------------------------------------------------

void Echo(std::vector<float>& x, int rate, double delay, double feedback, double damping,
          double wet, bool looped) {
  if (delay <= 0 || wet <= 0 || x.empty()) return;
  Delay line(size_t(std::llround(delay * rate)));
  const double fb = std::clamp(feedback, 0.0, 0.95);
  const double damp = std::clamp(damping, 0.0, 0.99);
  double low = 0;
  // Repeats fall below -80 dB after log(1e-4) / log(feedback) of them.
  const double memory = delay * (fb > 0.01 ? std::ceil(std::log(1e-4) / std::log(fb)) + 1 : 1);
  Run(x, looped, memory, rate, [&](float dry) {
    double echoed = line.Read();
    low += (1.0 - damp) * (echoed - low);  // each repeat a little duller
    line.Write(float(dry + fb * low));
    return float(dry + wet * echoed);
  });
}

void Reverb(std::vector<float>& x, int rate, double decay, double wet, bool looped) {
  if (decay <= 0 || wet <= 0 || x.empty()) return;
  // Comb and all-pass lengths of a small room, in seconds; mutually prime in samples.
  static constexpr double kCombs[4] = {0.0297, 0.0371, 0.0411, 0.0437};
  static constexpr double kAllPasses[2] = {0.0050, 0.0017};
  struct Comb {
    Delay line;
    double gain, low = 0;
  };
  std::vector<Comb> combs;
  for (double c : kCombs)
    combs.push_back({Delay(size_t(c * rate)), std::pow(10.0, -3.0 * c / decay)});
  std::vector<Delay> allPasses;
  for (double a : kAllPasses) allPasses.emplace_back(size_t(a * rate));
  const double damp = 0.3;
  // Twice the decay: the tail has fallen by 120 dB.
  Run(x, looped, 2 * decay + 0.1, rate, [&](float dry) {
    double sum = 0;
    for (Comb& c : combs) {
      double y = c.line.Read();
      c.low += (1.0 - damp) * (y - c.low);
      c.line.Write(float(dry + c.gain * c.low));
      sum += y;
    }
    double y = sum * 0.25;
    for (Delay& a : allPasses) {
      double delayed = a.Read();
      double v = y + 0.6 * delayed;
      a.Write(float(v));
      y = delayed - 0.6 * v;
    }
    return float(dry + wet * y);
  });
}

void SoftClip(std::vector<float>& x, double drive) {
  if (drive <= 0 || x.empty()) return;
  const float loudest = PeakOf(x);
  if (loudest <= 0) return;
  // The loudest sample meets the curve at k (k = 1 gently rounded, k = 4 squashed); tanh is
  // linear near zero, so dividing by k keeps quiet parts at their level.
  const double k = 1.0 + 3.0 * std::clamp(drive, 0.0, 1.0);
  const float in = float(k / loudest), out = float(loudest / k);
  for (float& v : x) {
    // tanh by its [3/2] Pade form (within 2% up to |t| = 3, where it meets 1 and stays):
    // several times cheaper than std::tanh and as smooth to the ear.
    const float t = std::clamp(v * in, -3.0f, 3.0f);
    v = t * (27.0f + t * t) / (27.0f + 9.0f * t * t) * out;
  }
}

void Lowpass(std::vector<float>& x, int rate, double hz, bool looped) {
  if (hz <= 0 || x.empty()) return;
  const double a = 1.0 - std::exp(-kTwoPi * std::min(hz, 0.45 * rate) / rate);
  double y = 0;
  Run(x, looped, 20.0 / hz, rate, [&](float v) {
    y += a * (v - y);
    return float(y);
  });
}

float PeakOf(const std::vector<float>& x) {
  // Four running maxima in registers: the plain loop waits on each comparison in turn.
  float m[4] = {0, 0, 0, 0};
  size_t i = 0;
  for (; i + 4 <= x.size(); i += 4)
    for (int k = 0; k < 4; ++k) {
      const float v = std::abs(x[i + size_t(k)]);
      m[k] = v > m[k] ? v : m[k];
    }
  for (; i < x.size(); ++i) m[0] = std::max(m[0], std::abs(x[i]));
  return std::max(std::max(m[0], m[1]), std::max(m[2], m[3]));
}

void RemoveDc(std::vector<float>& x) {
  if (x.empty()) return;
  double sum = 0;
  for (float v : x) sum += v;
  const float mean = float(sum / double(x.size()));
  for (float& v : x) v -= mean;
}

double ShortTermRms(const std::vector<float>& x, int rate) {
  const size_t window = std::max<size_t>(1, size_t(0.05 * rate));
  if (x.empty()) return 0;
  double sum = 0, best = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sum += double(x[i]) * x[i];
    if (i >= window) sum -= double(x[i - window]) * x[i - window];
    best = std::max(best, sum);
  }
  return std::sqrt(std::max(0.0, best) / double(std::min(window, x.size())));
}

}  // namespace engine::synth
