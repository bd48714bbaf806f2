// AudioSynth: the sound recipes and the seeded music track (the building blocks are in
// SynthDsp, the loops in AudioSynthLoop.cpp).
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/SynthDsp.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using namespace synth;

// Turns plain recipe records into mono clips. Each recipe passes its numbers through the range
// helpers, sizes a float buffer, adds notes and noise into it and hands it to Finish, which scales
// the sum and makes the clip. Music first draws its whole plan from one seeded generator, then
// renders bar by bar, so adding or reordering a random draw changes what a given seed produces.
// The only state shared between calls is the per-thread silent flag, which SilentScope sets and
// restores.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Scales the mix so its loudest sample is peak, and makes the clip.
// Whether clips made on this thread are left silent (AudioSynth::SilentScope).
thread_local bool tSilent = false;

// In silent mode only the length of the mix matters: the clip gets that many zero samples, so code
// that times itself by clip length still works.
AudioClipPtr Finish(const std::string& name, std::vector<float>& mix, float peak, int rate) {
  if (tSilent) return AudioClip::Create(name, std::vector<int16_t>(mix.size(), 0), 1, rate);
  // A NaN would pass straight through std::clamp and spoil every sample, so a non-finite peak
  // falls back to 0.8.
  float target = std::isfinite(peak) ? std::clamp(peak, 0.0f, 1.0f) : 0.8f;
  const float loudest = PeakOf(mix);
  // An all-zero mix has nothing to divide by and stays as it is. Otherwise a loudest sample of 1.6
  // with a target of 0.8 gives a factor of 0.5.
  if (loudest > 0) {
    float k = target / loudest;
    for (float& v : mix) v *= k;
  }
  // Both ends are forced to exact silence; front() and back() on an empty vector would be
  // undefined, hence the check.
  if (!mix.empty()) mix.front() = mix.back() = 0.0f;
  return AudioClip::FromFloats(name, mix, 1, rate);
}

// --- music ------------------------------------------------------------------------------------

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPentatonic[5] = {0, 2, 4, 7, 9};  // degrees 1 2 3 5 6 of the major scale

// Semitones above the root of scale degree d (0-based, may exceed an octave).
int DegreeSemitones(int d) {
  // Integer division rounds toward zero, so negative degrees are shifted by 6 to round down
  // instead. Degree -1 gives octave -1 and index 6, so 11 - 12 = -1 semitone; degree 9 gives
  // octave 1 and index 2, so 4 + 12 = 16.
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

// Composes a phrase as a random walk over the pentatonic ladder. Notes of keep before firstSlot
// are copied and the rest is made anew, so the result opens like keep and ends differently.
Motif MakeMotif(Rng& rng, int firstSlot, const Motif& keep) {
  Motif m;
  for (const MotifNote& n : keep)
    if (n.slot < firstSlot) m.push_back(n);
  // A new motif starts around index 5, the root of the ladder's second octave (4, 5 or 6, since
  // Range leaves out its upper end). A variation carries on from the last kept pitch.
  int step = m.empty() ? 5 + rng.Range(-1, 2) : m.back().step;
  for (int s = firstSlot; s < 16; ++s) {
    // Beats are the likeliest to sound, then the eighths between them at other even slots, then
    // odd slots. The test for 14 comes first, so the last two slots stay sparse and the phrase
    // gets a rest before it repeats.
    double p = s >= 14 ? 0.15 : s % 4 == 0 ? 0.85 : s % 2 == 0 ? 0.55 : 0.3;
    // Slot 0 sounds without a draw, so a motif composed from slot 0 is never empty.
    if (!(s == 0 || rng.Chance(p))) continue;
    static constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2};
    // Moves of one step are listed twice and so come up twice as often as a repeat or a leap of
    // two. The clamp keeps the walk within 2..10 of the ladder.
    step = std::clamp(step + kSteps[rng.Range(0, 7)], 2, 10);
    m.push_back({s, 1, step});
  }
  // Lengths are set last because they depend on the following note, which may have changed even
  // for a kept note. Notes at slots 0, 3 and 10 get lengths 3, 4 and 4.
  for (size_t i = 0; i < m.size(); ++i) {  // each note lasts until the next, at most a half
    int next = i + 1 < m.size() ? m[i + 1].slot : 16;
    m[i].length = std::clamp(next - m[i].slot, 1, 4);
  }
  return m;
}

struct Drums {
  std::vector<float> kick, snare, hat;
};

// Renders each hit once per track; the bars then mix in copies with AddSample. Snare and hat draw
// their noise from the track's own generator, in that order.
Drums MakeDrums(int rate, Rng& rng) {
  Drums d;
  d.kick = Buffer(0.18, rate);
  Note kick;
  kick.frequency = 130;
  kick.endFrequency = 45;
  kick.duration = 0.18;
  kick.amplitude = 0.55;
  // With sustain at 0 the hit has died away after attack plus decay, 0.152 s, inside its 0.18 s
  // buffer.
  kick.envelope = {0.002f, 0.15f, 0.0f, 0.02f};
  AddNote(d.kick, rate, 0, kick);

  d.snare = Buffer(0.16, rate);
  AddNoise(d.snare, rate, 0, {0.16, 0.9, 5000, 2500, 800, {0.002f, 0.12f, 0.0f, 0.03f}}, rng);
  Note body;
  body.wave = Waveform::Triangle;
  body.frequency = 190;
  body.endFrequency = 160;
  body.duration = 0.09;
  body.amplitude = 0.12;
  body.envelope = {0.002f, 0.07f, 0.0f, 0.02f};
  AddNote(d.snare, rate, 0, body);

  d.hat = Buffer(0.05, rate);
  AddNoise(d.hat, rate, 0, {0.05, 0.7, 12000, 9000, 7000, {0.001f, 0.035f, 0.0f, 0.01f}}, rng);
  return d;
}

}  // namespace

// --- recipes ------------------------------------------------------------------------------------

AudioSynth::SilentScope::SilentScope() : was_(tSilent) { tSilent = true; }
// Restoring the earlier value rather than false lets scopes nest. The flag is per thread, so a
// scope must end on the thread that opened it.
AudioSynth::SilentScope::~SilentScope() { tSilent = was_; }

// Twelve semitones double the frequency: 12 gives 880 Hz and -12 gives 220 Hz.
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
  // The buffer already has its full length here, so skipping the note in silent mode does not
  // change the clip's duration.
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
    AddNoise(mix, rate, 0, {duration, 1.0, Hz(def.startCutoff), Hz(def.endCutoff), hp, def.envelope},
             rng);
  return Finish(def.name, mix, def.peak, rate);
}

AudioClipPtr AudioSynth::Chord(const ChordDef& def) {
  const int rate = SampleRate(def.sampleRate);
  // This must return before the length is worked out below: size() - 1 is unsigned and would wrap
  // round to a huge number for an empty list.
  if (def.frequencies.empty()) {
    Log::Warning("[Audio] chord '" + def.name + "' has no notes; its clip is empty");
    return AudioClip::Create(def.name, {}, 1, rate);
  }
  const double note = Seconds(def.noteDuration, 0.01, 600);
  const double step = Seconds(def.step, 0, 60);
  // The last note's start plus its length: four notes 0.1 s apart lasting 0.5 s each need 0.8 s.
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

AudioClipPtr AudioSynth::Sound(const SoundDef& def) {
  const int rate = SampleRate(def.sampleRate);
  if (def.layers.empty()) {
    Log::Warning("[Audio] sound '" + def.name + "' has no layers; its clip is empty");
    return AudioClip::Create(def.name, {}, 1, rate);
  }
  double end = 0;
  for (const SoundLayer& l : def.layers)
    end = std::max(end, Seconds(l.start, 0, 30) + Seconds(l.duration, 0.005, 30));
  // The effects ring on after the last layer: echoes until they fall below -50 dB, the
  // reverb for most of its decay (the final fade takes the rest).
  const double echoDelay = Seconds(def.echoDelay, 0, 2);
  const double echoFeedback = Seconds(def.echoFeedback, 0, 0.9);
  const double echoWet = Seconds(def.echoWet, 0, 1);
  const double reverbDecay = Seconds(def.reverbDecay, 0, 6);
  const double reverbWet = Seconds(def.reverbWet, 0, 1);
  double tail = 0;
  if (echoDelay > 0 && echoWet > 0) {
    // Solves wet * feedback^n = 0.003 for n. Wet 0.4 and feedback 0.35 give 4.66, rounded up to 5,
    // plus one is 6 repeats. Tiny feedback counts as one repeat, which also keeps zero out of the
    // logarithm.
    int repeats = echoFeedback > 0.01
                      ? int(std::ceil(std::log(0.003 / echoWet) / std::log(echoFeedback))) + 1
                      : 1;
    tail = std::max(tail, echoDelay * std::clamp(repeats, 1, 40));
  }
  // Echo and reverb ring at the same time, so the longer tail counts, not their sum.
  if (reverbDecay > 0 && reverbWet > 0) tail = std::max(tail, reverbDecay * 0.7);
  tail = std::min(tail, 6.0);

  Rng rng(def.seed);
  std::vector<float> mix = Buffer(end + tail, rate);
  if (tSilent) return Finish(def.name, mix, 0, rate);  // its length only
  for (const SoundLayer& l : def.layers) {
    const double start = Seconds(l.start, 0, 30);
    const double duration = Seconds(l.duration, 0.005, 30);
    const double gain = std::isfinite(l.gain) ? std::clamp(double(l.gain), 0.0, 8.0) : 0.0;
    if (l.noise) {
      const double from = Hz(l.frequency);
      const double hp = std::isfinite(l.highpass) && l.highpass > 0 ? Hz(l.highpass) : 0.0;
      // Noise layers draw from one generator in list order, so reordering them changes the samples
      // even with the same seed.
      AddNoise(mix, rate, start,
               {duration, gain, from, l.endFrequency > 0 ? Hz(l.endFrequency) : from, hp, l.envelope},
               rng);
      continue;
    }
    Note n;
    n.wave = l.wave;
    n.frequency = Hz(l.frequency);
    n.endFrequency = l.endFrequency > 0 ? Hz(l.endFrequency) : 0;
    n.glideTime = Seconds(l.glideTime, 0, 30);
    n.duration = duration;
    n.amplitude = gain;
    n.envelope = l.envelope;
    n.vibratoDepth = Seconds(l.vibratoDepth, 0, 12);
    n.vibratoRate = Seconds(l.vibratoRate, 0.1, 40);
    n.fmRatio = Seconds(l.fmRatio, 0, 16);
    n.fmIndex = Seconds(l.fmIndex, 0, 30);
    // A negative value means the index stays unchanged, so it must bypass the 0..30 limit, which
    // would turn it into a fade to no FM.
    n.fmIndexEnd = l.fmIndexEnd >= 0 ? Seconds(l.fmIndexEnd, 0, 30) : -1;
    AddNote(mix, rate, start, n);
  }
  // The order shapes the sound: the reverb also smears the echoes, and soft clipping comes after
  // the low-pass, so the overtones it adds are not filtered. Clipping depends on level, so the
  // layer gains decide how hard it bites.
  if (echoDelay > 0) Echo(mix, rate, echoDelay, echoFeedback, 0.35, echoWet, false);
  if (reverbDecay > 0) Reverb(mix, rate, reverbDecay, reverbWet, false);
  if (def.lowpass > 0 && std::isfinite(def.lowpass)) Lowpass(mix, rate, Hz(def.lowpass), false);
  if (def.drive > 0 && std::isfinite(def.drive)) SoftClip(mix, def.drive);

  // A 20 Hz high-pass takes out any offset (a silent start stays silent); then the last
  // stretch fades out, so a cut reverb tail or echo never ends in a click.
  {
    // A steady input makes v - prevIn zero, leaving an output that shrinks by r each sample; at
    // 44100 Hz r is about 0.99715.
    const double r = 1.0 - kTwoPi * 20.0 / rate;
    double prevIn = 0, prevOut = 0;
    for (float& v : mix) {
      double y = v - prevIn + r * prevOut;
      prevIn = v;
      prevOut = y;
      v = float(y);
    }
    // Without a tail the fade is 10 ms; a 1 s tail gives 0.31 s, and longer ones stop at 0.5 s.
    // Limiting it to the mix size keeps the backward index below from running past the start.
    const size_t fade = std::min(mix.size(), size_t((tail > 0 ? std::min(0.3 * tail + 0.01, 0.5) : 0.01) * rate));
    // The curve is worked out every 32 samples and interpolated in between.
    for (size_t i0 = 0; i0 < fade; i0 += 32) {
      const size_t i1 = std::min(i0 + 32, fade);
      const double a = RaisedCosine(double(i0) / double(fade));
      const double step = (RaisedCosine(double(i1) / double(fade)) - a) / double(i1 - i0);
      for (size_t i = i0; i < i1; ++i) mix[mix.size() - 1 - i] *= float(a + step * double(i - i0));
    }
  }

  float target = std::isfinite(def.peak) ? std::clamp(def.peak, 0.0f, 1.0f) : 0.8f;
  // Finish multiplies by target / loudest, so the target that brings the RMS to the wanted
  // loudness is loudest * loudness / rms. With 0.5, 0.1 and 0.2 that is 0.25. If the peak is lower
  // it wins, and the sound ends up quieter than asked.
  if (def.loudness > 0 && std::isfinite(def.loudness)) {
    const float loudest = PeakOf(mix);
    const double rms = ShortTermRms(mix, rate);
    if (loudest > 0 && rms > 0)
      target = std::min(target, float(loudest * std::clamp(double(def.loudness), 0.0, 1.0) / rms));
  }
  return Finish(def.name, mix, target, rate);
}

AudioClipPtr AudioSynth::Music(const MusicDef& def, const std::atomic<bool>* cancelled) {
  const int rate = SampleRate(def.sampleRate);
  Rng rng(def.seed ^ 0x5A17C0DEull);
  const double duration = Seconds(def.duration, 8, 600);
  // A given tempo or root skips its draw, which shifts every later draw: fixing either one also
  // changes the melody and patterns a seed gives.
  const double tempo = def.tempo > 0 ? Seconds(def.tempo, 50, 200) : 92 + rng.Range(0, 25);
  static constexpr double kRoots[] = {130.81, 146.83, 164.81, 174.61, 196.00, 220.00, 233.08};
  const double root = def.rootFrequency > 0 ? Hz(def.rootFrequency) : kRoots[rng.Range(0, 7)];
  const double beat = 60.0 / tempo, bar = 4 * beat, eighth = beat / 2;
  // At tempo 100 a bar lasts 2.4 s, so a 90 s track has 36 bars (86.4 s) and a 3.6 s final chord.
  const int bars = std::max(1, int((duration - 2.0) / bar));  // at least 2 s of final chord
  const double tail = duration - bars * bar;

  // The plan: 2 intro bars (pad, arpeggio), sections of 8 bars alternating A (melody,
  // bass, hats) and B (second melody, arpeggio, full drums), 2 outro bars, final chord.
  static constexpr int kProgressions[][4] = {{0, 4, 5, 3}, {5, 3, 0, 4}, {0, 5, 3, 4},
                                             {3, 4, 0, 5}, {0, 3, 4, 4}, {5, 4, 3, 4}};
  const int progA = rng.Range(0, 6);
  int progB = rng.Range(0, 5);
  // Drawing from five and stepping over progA makes the two progressions differ without a retry:
  // with progA 2, a draw of 2 becomes 3 and a draw of 1 stays 1.
  if (progB >= progA) ++progB;
  const int bassPattern = rng.Range(0, 3);
  const int arpPattern = rng.Range(0, 3);
  const Motif motifA1 = MakeMotif(rng, 0, {});
  // The A variation keeps the first ten slots and rewrites the ending; the B variation rewrites
  // its whole second bar.
  const Motif motifA2 = MakeMotif(rng, 10, motifA1);
  const Motif motifB1 = MakeMotif(rng, 0, {});
  const Motif motifB2 = MakeMotif(rng, 8, motifB1);
  const Drums drums = MakeDrums(rate, rng);
  const int intro = bars >= 8 ? 2 : 0, outro = bars >= 8 ? 2 : 0;

  std::vector<float> mix = Buffer(duration, rate);
  for (int b = 0; b < bars; ++b) {
    // Checked before each bar, so a cancelled call drops its partial mix within about one bar's
    // work. Relaxed order is enough because no other data is read on the strength of the flag.
    if (cancelled && cancelled->load(std::memory_order_relaxed)) return nullptr;
    const double t0 = b * bar;
    const bool isIntro = b < intro, isOutro = b >= bars - outro;
    const int inSection = b - intro;
    const bool sectionB = !isIntro && !isOutro && (inSection / 8) % 2 == 1;
    const int degree = isIntro || isOutro ? kProgressions[progA][b % 4]
                                          : kProgressions[sectionB ? progB : progA][inSection % 4];
    int chord[3];
    // Stacks every other scale degree and folds it into one octave: degree 4 gives 7, 11 and 14,
    // which becomes 2. The first entry is still the chord's root.
    for (int i = 0; i < 3; ++i) chord[i] = DegreeSemitones(degree + 2 * i) % 12;  // close voicing
    const int chordRoot = chord[0];

    // Pad: each chord tone as two slightly detuned triangles, overlapping the next bar.
    for (int tone : chord) {
      // The pair beats slowly against each other: at 220 Hz they lie about 0.75 Hz apart.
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
        // A negative start marks an unused place in the pattern table.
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
        // A triad has three tones, so index 3 stands for its root an octave higher.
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
      // A motif spans two bars: even bars play slots 0..7 and odd bars 8..15.
      const int firstSlot = (inSection % 2) * 8;
      for (const MotifNote& m : motif) {
        if (m.slot < firstSlot || m.slot >= firstSlot + 8) continue;
        int semis = kPentatonic[m.step % 5] + 12 * (m.step / 5);
        if (m.slot % 4 == 0) {  // the nearest chord tone, the note itself if it is one
          bool found = false;
          // Searches outward, trying the lower note first: 16 over chord {7, 11, 2} moves to 14.
          // The progressions use only degrees 0, 3, 4 and 5, whose chord tones are at most 5
          // semitones apart, so a match within 2 exists. Degree 6 would leave a gap of 6 and could
          // miss.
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
    // Degrees 0, 2 and 4 give 0, 4 and 7 semitones, the home major chord, whatever chord the last
    // bar had.
    n.frequency = Pitch(root, DegreeSemitones(2 * i) % 12);
    n.duration = tail;
    n.amplitude = 0.09;
    // The release scales with the tail, so the chord starts fading after a fifth of it: 0.72 s
    // into a 3.6 s tail.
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
