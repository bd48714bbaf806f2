// AudioSynth::Loop: seamless music loops in three moods.
//
// A loop is a whole number of eight-bar sections. Everything is written into a buffer a few
// seconds longer than the loop; what rings past the end is then folded back onto the start,
// and the reverb runs as if the loop had already come round once, so the last sample leads
// into the first exactly as any sample leads into the next.
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSynth.h"
#include "engine/audio/SynthDsp.h"

namespace engine {

namespace {

using namespace synth;

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};
constexpr double kSpill = 4.0;  // seconds a buffer runs past the loop for ringing notes

int DegreeSemitones(int d) {
  int octave = d >= 0 ? d / 7 : (d - 6) / 7;
  return kMajor[d - octave * 7] + 12 * octave;
}

double Pitch(double root, int semitones) { return root * std::exp2(semitones / 12.0); }

// How a mood sounds: its tempo, chord changes (scale degrees, 0 = I, 5 = vi), the energy
// of each eight-bar section in turn (1 sparse .. 3 full) and its room.
struct Style {
  double tempo;
  int progressions[2][4];
  int energies[4];
  double reverbDecay, reverbWet, echoWet, drive;
};

const Style& StyleOf(MusicMood mood) {
  static const Style kCalm{88, {{0, 5, 3, 4}, {3, 0, 4, 0}}, {1, 2, 2, 3}, 2.2, 0.32, 0.30, 0.0};
  static const Style kDriving{116, {{0, 4, 5, 3}, {3, 4, 0, 0}}, {2, 3, 2, 3}, 1.4, 0.18, 0.22, 0.25};
  static const Style kIntense{140, {{5, 3, 0, 4}, {5, 4, 3, 4}}, {3, 3, 2, 3}, 1.1, 0.14, 0.18, 0.45};
  return mood == MusicMood::Calm ? kCalm : mood == MusicMood::Driving ? kDriving : kIntense;
}

struct MotifNote {
  int slot;    // eighth-note slot in a two-bar phrase (0..15)
  int length;  // in eighths
  int step;    // index into a two-octave pentatonic ladder
};
using Motif = std::vector<MotifNote>;

// A two-bar motif; `density` raises the chance of notes off the beat. Notes from `keep`
// before `firstSlot` are kept (an answer phrase that starts like its question).
Motif MakeMotif(Rng& rng, int firstSlot, const Motif& keep, double density) {
  Motif m;
  for (const MotifNote& n : keep)
    if (n.slot < firstSlot) m.push_back(n);
  int step = m.empty() ? 5 + rng.Range(-1, 2) : m.back().step;
  for (int s = firstSlot; s < 16; ++s) {
    double p = s >= 14 ? 0.1 : s % 4 == 0 ? 0.85 : s % 2 == 0 ? 0.45 * density : 0.25 * density;
    if (!(s == 0 || rng.Chance(p))) continue;
    static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2};
    step = std::clamp(step + kSteps[rng.Range(0, 7)], 2, 10);
    m.push_back({s, 1, step});
  }
  for (size_t i = 0; i < m.size(); ++i) {
    int next = i + 1 < m.size() ? m[i + 1].slot : 16;
    m[i].length = std::clamp(next - m[i].slot, 1, 4);
  }
  return m;
}

struct Kit {
  std::vector<float> kick, snare, hat, openHat, shaker, crash;
};

Kit MakeKit(MusicMood mood, int rate, Rng& rng) {
  Kit k;
  const bool hard = mood != MusicMood::Calm;
  k.kick = Buffer(0.32, rate);
  Note kick;
  kick.frequency = hard ? 160 : 120;
  kick.endFrequency = 46;
  kick.glideTime = 0.07;
  kick.duration = hard ? 0.3 : 0.26;
  kick.envelope = {0.002f, 0.22f, 0.0f, 0.05f};
  AddNote(k.kick, rate, 0, kick);
  if (hard)  // the beater's click
    AddNoise(k.kick, rate, 0, {0.012, 0.35, 6000, 2000, 1200, {0.001f, 0.008f, 0.0f, 0.003f}}, rng);

  k.snare = Buffer(0.2, rate);
  AddNoise(k.snare, rate, 0, {0.2, hard ? 0.8 : 0.35, 7500, 3000, 900, {0.001f, 0.14f, 0.0f, 0.05f}}, rng);
  Note body;
  body.wave = Waveform::Triangle;
  body.frequency = 220;
  body.endFrequency = 165;
  body.duration = 0.11;
  body.amplitude = hard ? 0.4 : 0.25;
  body.envelope = {0.001f, 0.08f, 0.0f, 0.02f};
  AddNote(k.snare, rate, 0, body);

  k.hat = Buffer(0.05, rate);
  AddNoise(k.hat, rate, 0, {0.05, 0.5, 11000, 10000, 7000, {0.001f, 0.03f, 0.0f, 0.015f}}, rng);
  k.openHat = Buffer(0.25, rate);
  AddNoise(k.openHat, rate, 0, {0.25, 0.4, 10000, 8000, 6500, {0.002f, 0.1f, 0.3f, 0.12f}}, rng);
  k.shaker = Buffer(0.08, rate);
  AddNoise(k.shaker, rate, 0, {0.08, 0.35, 9000, 7000, 4500, {0.025f, 0.02f, 0.4f, 0.04f}}, rng);
  k.crash = Buffer(1.6, rate);
  AddNoise(k.crash, rate, 0, {1.6, 0.35, 9000, 4000, 3500, {0.002f, 0.3f, 0.35f, 1.2f}}, rng);
  return k;
}

// Adds what rang past the loop's end (samples n..) back onto its start, and trims.
void Fold(std::vector<float>& x, size_t n) {
  for (size_t i = n; i < x.size(); ++i) x[(i - n) % n] += x[i];
  x.resize(n);
}

}  // namespace

AudioClipPtr AudioSynth::Loop(const LoopDef& def, const std::atomic<bool>* cancelled) {
  const int rate = SampleRate(def.sampleRate);
  const Style& style = StyleOf(def.mood);
  Rng rng(def.seed ^ 0x100Bull ^ (uint64_t(def.mood) << 40));
  const double tempo = def.tempo > 0 ? Seconds(def.tempo, 50, 220) : style.tempo;
  // Keys from A2 up to E3; the intense mood uses the relative minor of the same scale.
  static constexpr double kRoots[] = {110.00, 116.54, 123.47, 130.81, 138.59, 146.83, 155.56, 164.81};
  const double root = def.rootFrequency > 0 ? Hz(def.rootFrequency) : kRoots[rng.Range(0, 8)];
  const double beat = 60.0 / tempo, bar = 4 * beat, eighth = beat / 2, sixteenth = beat / 4;
  const double maxSeconds = Seconds(def.maxDuration, 8, 300);
  const int sections = std::max(1, int(maxSeconds / (8 * bar)));
  const int bars = 8 * sections;
  const size_t n = size_t(std::llround(bars * bar * rate));

  const Kit kit = MakeKit(def.mood, rate, rng);
  const double density = def.mood == MusicMood::Calm ? 0.6 : def.mood == MusicMood::Driving ? 1.0 : 1.4;
  const Motif question = MakeMotif(rng, 0, {}, density);
  const Motif answer = MakeMotif(rng, 10, question, density);
  const Motif second = MakeMotif(rng, 0, {}, density);
  const int arpOrder = rng.Range(0, 3);

  // One buffer for everything (a second one would double the memory a loop takes while it
  // is made); the melody's echo is played as softer repeats of its notes, the room is
  // shared.
  std::vector<float> mix = Buffer(n / double(rate) + kSpill, rate);
  const bool calm = def.mood == MusicMood::Calm, intense = def.mood == MusicMood::Intense;

  for (int b = 0; b < bars; ++b) {
    if (cancelled && cancelled->load(std::memory_order_relaxed)) return nullptr;
    const double t0 = b * bar;
    const int section = b / 8, inSection = b % 8;
    const int energy = style.energies[section % 4];
    const bool altSection = section % 2 == 1;
    const int degree = style.progressions[altSection ? 1 : 0][inSection % 4];
    int chord[3];
    for (int i = 0; i < 3; ++i) chord[i] = DegreeSemitones(degree + 2 * i);
    const int chordRoot = chord[0] % 12;

    // Pad: the chord as detuned triangle pairs, held over into the next bar.
    for (int tone : chord) {
      for (double detune : {0.9975, 1.0025}) {
        Note p;
        p.wave = Waveform::Triangle;
        p.frequency = Pitch(root * 2, tone % 12) * detune;
        p.duration = bar + 0.4;
        p.amplitude = calm ? 0.075 : intense ? 0.04 : 0.05;
        p.envelope = {calm ? 0.6f : 0.3f, 0.6f, 0.75f, 0.5f};
        AddNote(mix, rate, t0, p);
      }
    }

    // Bass.
    if (calm) {
      for (int half = 0; half < 2; ++half) {
        Note bs;
        bs.frequency = Pitch(root / 2, chordRoot + (half && energy >= 2 ? 7 : 0));
        bs.duration = 2 * beat * 0.95;
        bs.amplitude = 0.3;
        bs.fmRatio = 1;
        bs.fmIndex = 0.8;
        bs.fmIndexEnd = 0.2;
        bs.envelope = {0.02f, 0.4f, 0.6f, 0.15f};
        AddNote(mix, rate, t0 + half * 2 * beat, bs);
      }
    } else {
      for (int e = 0; e < 8; ++e) {
        if (!intense && energy < 3 && e % 2 == 1 && e != 7) continue;  // lighter in quieter sections
        Note bs;
        const int octave = intense && e % 2 == 1 ? 12 : 0;
        const int fifth = !intense && e == 6 ? 7 : 0;
        bs.frequency = Pitch(root / 2, chordRoot + octave + fifth);
        bs.duration = eighth * (intense ? 0.8 : 0.9);
        bs.amplitude = intense ? 0.24 : 0.28;
        bs.fmRatio = 1;
        bs.fmIndex = intense ? 3.2 : 2.2;  // bright at the pluck, mellow as it fades
        bs.fmIndexEnd = 0.5;
        bs.envelope = {0.003f, 0.12f, 0.5f, 0.04f};
        AddNote(mix, rate, t0 + e * eighth, bs);
      }
    }

    // Arpeggio: eighths in the calm mood, sixteenths otherwise, two octaves up.
    const bool arp = calm ? true : intense ? true : energy >= 3 || altSection;
    if (arp) {
      static constexpr int kOrders[3][8] = {
          {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 3, 1, 2, 0, 3}};
      const int count = calm ? 8 : 16;
      const double step = calm ? eighth : sixteenth;
      for (int i = 0; i < count; ++i) {
        int which = kOrders[arpOrder][i % 8];
        int semis = which == 3 ? chord[0] % 12 + 12 : chord[which] % 12;
        Note a;
        a.wave = intense ? Waveform::Square : Waveform::Sine;
        a.frequency = Pitch(root * 4, semis);
        a.duration = step * (calm ? 1.6 : 0.9);
        a.amplitude = calm ? 0.06 : intense ? 0.022 : 0.05;
        if (!intense) {  // a little bell in the attack
          a.fmRatio = 2;
          a.fmIndex = 1.2;
          a.fmIndexEnd = 0;
        }
        a.envelope = {0.002f, 0.09f, 0.0f, 0.03f};
        AddNote(mix, rate, t0 + i * step, a);
      }
    }

    // Melody: question and answer over four bars, a second theme in alternate sections;
    // notes on strong beats move to the nearest chord tone.
    if (energy >= 2) {
      const bool answerHalf = (inSection / 2) % 2 == 1;
      const Motif& motif = altSection ? second : answerHalf ? answer : question;
      const int firstSlot = (inSection % 2) * 8;
      for (const MotifNote& m : motif) {
        if (m.slot < firstSlot || m.slot >= firstSlot + 8) continue;
        int semis = kPentatonic[m.step % 5] + 12 * (m.step / 5);
        if (intense) semis = semis + 9;  // the relative minor's ladder starts on vi
        if (m.slot % 4 == 0) {
          bool found = false;
          for (int d = 0; d <= 2 && !found; ++d)
            for (int cand : {semis - d, semis + d})
              for (int c : chord)
                if (!found && ((cand % 12) + 12) % 12 == c % 12) {
                  semis = cand;
                  found = true;
                }
        }
        const double at = t0 + (m.slot - firstSlot) * eighth;
        const double length = m.length * eighth * 0.9;
        struct Voice {
          Waveform wave;
          double amp;
        };
        const Voice calmVoices[] = {{Waveform::Sine, 0.16}, {Waveform::Triangle, 0.06}};
        const Voice drivingVoices[] = {{Waveform::Triangle, 0.14}, {Waveform::Square, 0.04}};
        const Voice intenseVoices[] = {{Waveform::Square, 0.07}, {Waveform::Saw, 0.045}};
        const Voice* voices = calm ? calmVoices : intense ? intenseVoices : drivingVoices;
        // The note in both voices, then two echoes three eighths apart in the first alone.
        for (int repeat = 0; repeat < 3; ++repeat) {
          const double echo = repeat == 0 ? 1.0 : style.echoWet * (repeat == 1 ? 1.0 : 0.3);
          for (int v = 0; v < (repeat == 0 ? 2 : 1); ++v) {
            Note l;
            l.wave = voices[v].wave;
            l.frequency = Pitch(root * 4, semis - 12) * (v == 1 && intense ? 1.004 : 1.0);
            l.duration = length;
            l.amplitude = voices[v].amp * (energy >= 3 ? 1.0 : 0.8) * echo;
            l.envelope = {0.01f, 0.15f, 0.55f, 0.08f};
            l.vibratoDepth = 0.12;
            l.vibratoRate = 5.5;
            l.vibratoDelay = 0.15;
            AddNote(mix, rate, at + repeat * 3 * eighth, l);
          }
        }
      }
    }

    // Drums.
    const bool lastBar = inSection == 7;
    if (calm) {
      if (energy >= 2) {
        AddSample(mix, rate, t0, kit.kick, 0.55f);
        AddSample(mix, rate, t0 + 2.5 * beat, kit.kick, 0.35f);
        for (int e = 0; e < 8; ++e) AddSample(mix, rate, t0 + e * eighth, kit.shaker, e % 2 ? 0.5f : 0.3f);
      }
      if (energy >= 3) {
        AddSample(mix, rate, t0 + beat, kit.snare, 0.45f);
        AddSample(mix, rate, t0 + 3 * beat, kit.snare, 0.45f);
      }
    } else {
      const int kicks = intense ? 4 : 2;
      for (int k = 0; k < kicks; ++k) AddSample(mix, rate, t0 + k * (4.0 / kicks) * beat, kit.kick, 0.9f);
      if (!intense && energy >= 3) AddSample(mix, rate, t0 + 2.5 * beat, kit.kick, 0.6f);
      AddSample(mix, rate, t0 + beat, kit.snare, 0.8f);
      AddSample(mix, rate, t0 + 3 * beat, kit.snare, 0.8f);
      const int hats = intense || energy >= 3 ? 16 : 8;
      for (int h = 0; h < hats; ++h) {
        const double at = t0 + h * (4.0 / hats) * beat;
        const bool offbeat = hats == 16 ? h % 4 == 2 : h % 2 == 1;
        if (intense && offbeat) AddSample(mix, rate, at, kit.openHat, 0.45f);
        else AddSample(mix, rate, at, kit.hat, offbeat ? 0.7f : (h % 2 ? 0.35f : 0.5f));
      }
      if (lastBar && energy >= 3) {  // a snare fill leads into the next section
        for (int s = 0; s < 4; ++s)
          AddSample(mix, rate, t0 + 3 * beat + s * sixteenth, kit.snare, 0.3f + 0.12f * s);
      }
      if (inSection == 0 && energy >= 3) AddSample(mix, rate, t0, kit.crash, intense ? 0.7f : 0.5f);
    }
  }

  Fold(mix, n);
  Reverb(mix, rate, style.reverbDecay, style.reverbWet, true);
  RemoveDc(mix);
  SoftClip(mix, style.drive);

  const double target = std::isfinite(def.peak) ? std::clamp(def.peak, 0.0f, 1.0f) : 0.6;
  double loudest = 0, sum = 0;
  for (float v : mix) {
    loudest = std::max(loudest, double(std::abs(v)));
    sum += double(v) * v;
  }
  const double rms = std::sqrt(sum / double(std::max<size_t>(1, mix.size())));
  if (loudest > 0) {
    double gain = target / loudest;
    if (def.loudness > 0 && std::isfinite(def.loudness) && rms > 0)
      gain = std::min(gain, std::clamp(double(def.loudness), 0.0, 1.0) / rms);
    for (float& v : mix) v = float(v * gain);
  }
  return AudioClip::FromFloats(def.name, mix, 1, rate);
}

}  // namespace engine
