// AudioClip construction and the synthesiser's recipes: lengths, loudness, clean edges and
// determinism.
#include "AudioFixture.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/core/Random.h"

namespace audio_test {
namespace {

TEST(AudioClipTest, LengthComesFromSamplesChannelsAndRate) {
  struct Case {
    size_t values;
    int channels, rate;
    int frames;
    float seconds;
  };
  const Case cases[] = {{44100, 1, 44100, 44100, 1.0f},
                        {44100, 2, 44100, 22050, 0.5f},
                        {12000, 1, 8000, 12000, 1.5f},
                        {0, 2, 48000, 0, 0.0f}};
  for (const Case& c : cases) {
    AudioClipPtr clip = AudioClip::Create("c", std::vector<int16_t>(c.values), c.channels, c.rate);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), c.frames);
    EXPECT_FLOAT_EQ(clip->length(), c.seconds);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->frequency(), c.rate);
  }
  EXPECT_NE(AudioClip::Create("a", {}, 1, 8000)->id(), AudioClip::Create("b", {}, 1, 8000)->id());
}

TEST(AudioClipTest, BadShapesAreRefusedWithAnError) {
  LogCapture log;
  EXPECT_FALSE(AudioClip::Create("mono?", std::vector<int16_t>(10), 3, 44100));
  EXPECT_FALSE(AudioClip::Create("rate", std::vector<int16_t>(10), 1, 100));
  EXPECT_FALSE(AudioClip::Create("half", std::vector<int16_t>(11), 2, 44100));
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(AudioClipTest, FloatsAreClampedAndScaledToFullRange) {
  const float in[] = {0.0f, 1.0f, -1.0f, 2.5f, -7.0f, 0.5f, NAN};
  AudioClipPtr clip = AudioClip::FromFloats("f", in, 1, 8000);
  ASSERT_TRUE(clip);
  const std::vector<int16_t> expected = {0, 32767, -32767, 32767, -32767, 16384, 0};
  EXPECT_EQ(clip->data(), expected);
  EXPECT_FLOAT_EQ(clip->Peak(), 1.0f);
}

TEST(AudioClipTest, WriteWavWritesAHeaderAndTheSamples) {
  AudioClipPtr clip = AudioClip::Create("w", {1, -2, 3, -4}, 2, 22050);
  std::string path = testing::TempDir() + "/pogo-audio-test.wav";
  ASSERT_TRUE(clip->WriteWav(path));
  std::ifstream f(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::filesystem::remove(path);
  ASSERT_EQ(bytes.size(), 44u + 8u);
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
  EXPECT_EQ(uint8_t(bytes[22]), 2);         // channels
  EXPECT_EQ(uint8_t(bytes[24]), 0x22);      // 22050 = 0x5622, little end first
  EXPECT_EQ(uint8_t(bytes[44 + 2]), 0xFE);  // -2
  EXPECT_FALSE(clip->WriteWav("/nonexistent-dir/x.wav"));
}

// Loudest sample of the first and last `seconds` of a clip, as a fraction of full scale.
float EdgePeak(const AudioClip& clip, double seconds, bool atEnd) {
  const auto& d = clip.data();
  size_t n = std::min(d.size(), size_t(seconds * clip.frequency()));
  int peak = 0;
  for (size_t i = 0; i < n; ++i)
    peak = std::max(peak, std::abs(int(d[atEnd ? d.size() - 1 - i : i])));
  return peak / 32767.0f;
}

void ExpectCleanSound(const AudioClipPtr& clip, float peak, double seconds) {
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), seconds, 1.0 / clip->frequency() + 1e-6);
  EXPECT_NEAR(clip->Peak(), peak, 1.0f / 32767);  // normalised, never clipped
  EXPECT_EQ(clip->data().front(), 0);
  EXPECT_EQ(clip->data().back(), 0);
  // Ramps in and out over at least 5 ms: the first and last millisecond stay quiet.
  EXPECT_LT(EdgePeak(*clip, 0.001, false), 0.3f * peak) << clip->name();
  EXPECT_LT(EdgePeak(*clip, 0.001, true), 0.3f * peak) << clip->name();
}

TEST(AudioSynthTest, RecipesGiveCleanNormalisedSounds) {
  ToneDef tone;
  tone.wave = Waveform::Square;
  tone.envelope = {0, 0, 1, 0};  // asks for hard edges: still gets the minimum fades
  ExpectCleanSound(AudioSynth::Tone(tone), 0.8f, 0.25);

  ToneDef vib;
  vib.wave = Waveform::Triangle;
  vib.vibratoDepth = 0.5f;
  vib.duration = 0.6f;
  vib.peak = 0.5f;
  ExpectCleanSound(AudioSynth::Tone(vib), 0.5f, 0.6);

  SweepDef sweep;
  sweep.wave = Waveform::Saw;
  ExpectCleanSound(AudioSynth::Sweep(sweep), 0.8f, 0.3);

  NoiseDef noise;
  noise.highpass = 300;
  ExpectCleanSound(AudioSynth::Noise(noise), 0.6f, 0.25);

  ChordDef arp;
  arp.frequencies = {523.25f, 659.25f, 783.99f, 1046.5f};
  arp.step = 0.08f;
  arp.noteDuration = 0.3f;
  arp.peak = 0.9f;
  ExpectCleanSound(AudioSynth::Chord(arp), 0.9f, 0.08 * 3 + 0.3);

  ChordDef chord = arp;
  chord.step = 0;
  ExpectCleanSound(AudioSynth::Chord(chord), 0.9f, 0.3);

  ToneDef blip;  // the default fades don't fit a 10 ms note: they shrink to 5 ms each
  blip.duration = 0.01f;
  ExpectCleanSound(AudioSynth::Tone(blip), 0.8f, 0.01);
}

// A silent scope keeps each recipe's clip exactly as long (sources are timed by it), with
// nothing in it, on its own thread only and until it ends.
TEST(AudioSynthTest, SilentScopeKeepsLengthsAndDropsTheSamples) {
  ToneDef tone;
  tone.name = "tone";
  tone.duration = 0.37f;
  SweepDef sweep;
  sweep.name = "sweep";
  sweep.sampleRate = 22050;
  NoiseDef noise;
  noise.name = "noise";
  noise.duration = 0.21f;
  ChordDef chord;
  chord.name = "chord";
  chord.frequencies = {440, 550, 660};
  chord.step = 0.07f;
  SoundDef sound;  // layers with an echo and a room: the tail counts in its length
  sound.name = "sound";
  SoundLayer hit;
  hit.duration = 0.1f;
  SoundLayer air;
  air.noise = true;
  air.start = 0.05f;
  air.frequency = 3000;
  sound.layers = {hit, air};
  sound.echoDelay = 0.12f;
  sound.reverbDecay = 0.4f;
  auto makeAll = [&] {
    return std::vector<AudioClipPtr>{AudioSynth::Tone(tone), AudioSynth::Sweep(sweep), AudioSynth::Noise(noise),
                                     AudioSynth::Chord(chord), AudioSynth::Sound(sound)};
  };
  const std::vector<AudioClipPtr> loud = makeAll();
  std::vector<AudioClipPtr> silent, otherThread;
  {
    AudioSynth::SilentScope scope;
    silent = makeAll();
    std::thread([&] { otherThread = makeAll(); }).join();
  }
  const std::vector<AudioClipPtr> after = makeAll();
  for (size_t i = 0; i < loud.size(); ++i) {
    ASSERT_TRUE(loud[i] && silent[i] && otherThread[i] && after[i]);
    EXPECT_EQ(silent[i]->name(), loud[i]->name());
    EXPECT_EQ(silent[i]->samples(), loud[i]->samples()) << loud[i]->name();
    EXPECT_EQ(silent[i]->frequency(), loud[i]->frequency());
    EXPECT_EQ(silent[i]->channels(), loud[i]->channels());
    EXPECT_GT(loud[i]->Peak(), 0.1f);
    EXPECT_EQ(silent[i]->Peak(), 0.0f) << loud[i]->name();
    EXPECT_EQ(otherThread[i]->Peak(), loud[i]->Peak()) << "another thread renders as usual";
    EXPECT_EQ(after[i]->Peak(), loud[i]->Peak()) << "rendering is back once the scope ends";
  }
}

TEST(AudioSynthTest, AChordOfNoNotesIsAnEmptyClip) {
  LogCapture log;
  AudioClipPtr clip = AudioSynth::Chord(ChordDef{});
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no notes"));
}

TEST(AudioSynthTest, SweepGlidesBetweenItsFrequencies) {
  // Count zero crossings in the first and last tenth: about f * time each.
  SweepDef def;
  def.startFrequency = 2000;
  def.endFrequency = 200;
  def.duration = 1.0f;
  def.envelope = {0.001f, 0, 1, 0.001f};
  AudioClipPtr clip = AudioSynth::Sweep(def);
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (clip->data()[i - 1] < 0) != (clip->data()[i] < 0);
    return n;
  };
  size_t tenth = size_t(clip->samples() / 10);
  // Exponential glide: the first tenth averages ~1800 Hz, the last ~220 Hz.
  EXPECT_NEAR(crossings(0, tenth), 2 * 0.1 * 1800, 40);
  EXPECT_NEAR(crossings(9 * tenth, 10 * tenth), 2 * 0.1 * 220, 10);
}

TEST(AudioSynthTest, OutputDependsOnlyOnTheRecipeAndLeavesRandomAlone) {
  Random::InitState(99);
  Random::State before = Random::GetState();
  NoiseDef noise;
  noise.seed = 7;
  MusicDef music;
  music.duration = 30;
  music.seed = 3;
  AudioClipPtr n1 = AudioSynth::Noise(noise), m1 = AudioSynth::Music(music);
  Random::State after = Random::GetState();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  EXPECT_EQ(AudioSynth::Noise(noise)->data(), n1->data());
  EXPECT_EQ(AudioSynth::Music(music)->data(), m1->data());
  noise.seed = 8;
  music.seed = 4;
  EXPECT_NE(AudioSynth::Noise(noise)->data(), n1->data());
  EXPECT_NE(AudioSynth::Music(music)->data(), m1->data());
}

TEST(AudioSynthTest, MusicIsExactlyAsLongAsAskedAndNeverFallsSilent) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    MusicDef def;
    def.seed = seed;
    def.duration = 75;
    AudioClipPtr clip = AudioSynth::Music(def);
    SCOPED_TRACE(seed);
    ExpectCleanSound(clip, 0.7f, 75);
    // Every second until the final chord's fade carries sound.
    const auto& d = clip->data();
    const int rate = clip->frequency();
    for (int sec = 0; sec + 3 < 75; ++sec) {
      double sum = 0;
      for (int i = sec * rate; i < (sec + 1) * rate; ++i)
        sum += double(d[size_t(i)]) * d[size_t(i)];
      double rms = std::sqrt(sum / rate) / 32767;
      EXPECT_GT(rms, 0.01) << "second " << sec;
    }
  }
}

// RMS of clip between two times, as a fraction of full scale.
double RmsBetween(const AudioClip& clip, double from, double to) {
  const auto& d = clip.data();
  size_t a = size_t(from * clip.frequency()), b = std::min(d.size(), size_t(to * clip.frequency()));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(d[i]) * d[i];
  return b > a ? std::sqrt(sum / double(b - a)) / 32767 : 0;
}

TEST(AudioSynthTest, LayeredSoundsRingOutThroughTheirEffects) {
  SoundLayer blip;
  blip.duration = 0.05f;
  blip.frequency = 1000;
  SoundLayer late = blip;
  late.start = 0.2f;
  late.wave = Waveform::Square;
  SoundDef dry;
  dry.layers = {blip, late};
  ExpectCleanSound(AudioSynth::Sound(dry), 0.85f, 0.25);

  // An echo repeats the first blip 0.1 s later and lengthens the clip for its repeats;
  // the ending still fades to silence.
  SoundDef echoed;
  echoed.layers = {blip};
  echoed.echoDelay = 0.1f;
  echoed.echoFeedback = 0.5f;
  echoed.echoWet = 0.5f;
  AudioClipPtr e = AudioSynth::Sound(echoed);
  ExpectCleanSound(e, 0.85f, e->length());
  EXPECT_GT(e->length(), 0.5f);
  EXPECT_GT(RmsBetween(*e, 0.1, 0.15), 0.2 * RmsBetween(*e, 0.0, 0.05));
  EXPECT_LT(RmsBetween(*e, 0.06, 0.09), 0.01);  // silence between blip and repeat

  SoundDef room = dry;
  room.reverbDecay = 1.0f;
  room.drive = 0.6f;
  room.lowpass = 3000;
  AudioClipPtr r = AudioSynth::Sound(room);
  ExpectCleanSound(r, 0.85f, r->length());
  EXPECT_GT(RmsBetween(*r, 0.3, 0.4), 0.001);  // the room rings on after the last layer

  LogCapture log;
  EXPECT_EQ(AudioSynth::Sound(SoundDef{})->samples(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layers"));
}

TEST(AudioSynthTest, SoundsOfDifferentShapesMeetOneLoudness) {
  // A loud sustained tone and a quiet click-like burst, both asked for the same loudness:
  // their loudest 50 ms match, and neither passes its peak.
  SoundLayer tone;
  tone.duration = 0.4f;
  tone.envelope = {0.01f, 0.0f, 1.0f, 0.05f};
  SoundLayer burst;
  burst.noise = true;
  burst.duration = 0.08f;
  burst.gain = 0.05f;
  burst.frequency = 8000;
  for (float loudness : {0.1f, 0.2f}) {
    std::vector<double> levels;
    for (const SoundLayer& l : {tone, burst}) {
      SoundDef d;
      d.layers = {l};
      d.loudness = loudness;
      AudioClipPtr c = AudioSynth::Sound(d);
      EXPECT_LE(c->Peak(), 0.85f + 1e-4f);
      double best = 0;
      for (double t = 0; t + 0.05 <= c->length(); t += 0.005) best = std::max(best, RmsBetween(*c, t, t + 0.05));
      levels.push_back(best);
    }
    EXPECT_NEAR(20 * std::log10(levels[0] / levels[1]), 0.0, 1.0) << loudness;
    EXPECT_NEAR(levels[0], loudness, loudness * 0.15);
  }
}

TEST(AudioSynthTest, LoopsAreWholeSectionsSeededAndCancellable) {
  LoopDef def;
  def.tempo = 120;  // a bar is 2 s, a section 16 s
  def.maxDuration = 40;
  def.sampleRate = 22050;
  def.mood = MusicMood::Intense;
  AudioClipPtr a = AudioSynth::Loop(def);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->samples(), 32 * 22050);
  EXPECT_EQ(AudioSynth::Loop(def)->data(), a->data());
  def.seed = 2;
  EXPECT_NE(AudioSynth::Loop(def)->data(), a->data());
  def.maxDuration = 5;  // shorter than a section: one section all the same
  EXPECT_EQ(AudioSynth::Loop(def)->samples(), 16 * 22050);

  std::atomic<bool> cancelled{true};
  EXPECT_EQ(AudioSynth::Loop(def, &cancelled), nullptr);
}

TEST(AudioSynthTest, NoteFrequencyFollowsEqualTemperament) {
  EXPECT_FLOAT_EQ(AudioSynth::NoteFrequency(0), 440.0f);
  EXPECT_FLOAT_EQ(AudioSynth::NoteFrequency(12), 880.0f);
  EXPECT_NEAR(AudioSynth::NoteFrequency(-9), 261.626f, 1e-3);  // C4
}

}  // namespace
}  // namespace audio_test
