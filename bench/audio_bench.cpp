// Audio benchmark: one frame of the audio clock with looping sources and a stream of
// one-shots (silent and on OpenAL's null device), the game's audio facade playing eight
// sounds a frame, and the time to synthesise sounds, the game's sound set, a music track
// and each of the game's music loops. Reports CPU time and heap allocations per frame in
// steady state.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioCase.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"
#include "game/scenes/SoundSet.h"

using namespace engine;

namespace {

// state.range(0): looping sources; range(1): 1 = on the null device, 0 = silent.
void BM_AudioFrame(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  const int sources = int(state.range(0));
  Runtime rt;
  AudioDevice& device = *AudioDevice::Current();
  if (state.range(1) && !device.Open()) {
    state.SkipWithError("no OpenAL device (ALSOFT_DRIVERS=null) could be opened");
    return;
  }
  AudioMixer mixer;
  mixer.ExposeParameter("lowpassParam", mixer.master(), MixerControl::LowpassCutoff);
  ToneDef tone;
  tone.duration = 2.0f;
  AudioClipPtr loopClip = AudioSynth::Tone(tone);
  tone.duration = 0.2f;
  AudioClipPtr shotClip = AudioSynth::Tone(tone);
  std::vector<AudioSource*> all;
  for (int i = 0; i < sources; ++i) {
    auto* s = GameObject::Create("source")->AddComponent<AudioSource>();
    s->SetClip(loopClip);
    s->loop = true;
    s->outputAudioMixerGroup = mixer.master();
    s->Play();
    all.push_back(s);
  }
  auto* shooter = GameObject::Create("shooter")->AddComponent<AudioSource>();
  auto frame = [&](uint64_t n) {
    shooter->PlayOneShot(shotClip);  // one new one-shot per frame, ~12 alive at once
    mixer.SetFloat("lowpassParam", 450.0f + float(n % 100) * 90.0f);
    rt.Frame();
  };
  for (uint64_t n = 0; n < 240; ++n) frame(n);  // warm up: clips uploaded, lists sized

  uint64_t allocBefore = bench::AllocationCount();
  uint64_t frames = 0;
  for (auto _ : state) frame(frames++);
  state.counters["allocs_per_frame"] =
      double(bench::AllocationCount() - allocBefore) / double(frames);
  state.counters["voices"] = device.voicesInUse();
  state.counters["one_shots"] = device.oneShotCount();
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

// Eight sounds a frame through the facade, as a busy run plays them (landings, coins,
// buttons). range(0): 1 = on the null device, 0 = silent; range(1): 1 = PlaySmartSound
// (which hands back a case), 0 = PlaySound. Target: PlaySound allocates nothing once the
// pool has grown to the sounds alive at once (0 allocations per frame).
void BM_FacadeSounds(benchmark::State& state) {
  setenv("ALSOFT_DRIVERS", "null", 0);
  Runtime rt;
  if (state.range(0) && !AudioDevice::Current()->Open()) {
    state.SkipWithError("no OpenAL device (ALSOFT_DRIVERS=null) could be opened");
    return;
  }
  Tween::Init(300, 100, 100, false);
  GameObject* holder = GameObject::Create("Initialiser");
  GameObject::DontDestroyOnLoad(holder);
  AudioSettings settings;
  AudioController::Init(&settings, holder);
  std::vector<AudioClipPtr> clips;
  for (int i = 0; i < 8; ++i) {
    ToneDef tone;
    tone.frequency = 300.0f + 80.0f * float(i);
    tone.duration = 0.08f + 0.02f * float(i);  // 5 to 14 frames long
    clips.push_back(AudioSynth::Tone(tone));
  }
  const bool smart = state.range(1) != 0;
  auto frame = [&] {
    for (const AudioClipPtr& clip : clips) {
      if (smart)
        benchmark::DoNotOptimize(AudioController::PlaySmartSound(clip, 1, 1));
      else
        AudioController::PlaySound(clip, 1, 1);
    }
    rt.Frame();
  };
  for (int n = 0; n < 240; ++n) frame();  // warm up: the pool grows to what is alive at once

  const uint64_t allocBefore = bench::AllocationCount();
  const size_t poolBefore = AudioController::AudioSources().size();
  uint64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] = double(bench::AllocationCount() - allocBefore) / double(frames);
  state.counters["sounds_per_frame"] = double(clips.size());
  state.counters["pool_sources"] = double(AudioController::AudioSources().size());
  state.counters["pool_growth"] = double(AudioController::AudioSources().size() - poolBefore);
  state.SetLabel(smart ? "PlaySmartSound: one case per sound" : "PlaySound; target 0 allocs_per_frame");
}

void BM_SynthMusic(benchmark::State& state) {
  MusicDef def;
  def.duration = float(state.range(0));
  for (auto _ : state) {
    AudioClipPtr clip = AudioSynth::Music(def);
    benchmark::DoNotOptimize(clip->data().data());
    ++def.seed;
  }
  state.counters["seconds_of_music"] = def.duration;
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

void BM_SynthEffects(benchmark::State& state) {
  for (auto _ : state) {  // a typical sound set: nine short effects
    for (int i = 0; i < 3; ++i) {
      ToneDef t;
      t.frequency = 440.0f + 110.0f * float(i);
      benchmark::DoNotOptimize(AudioSynth::Tone(t));
      SweepDef s;
      benchmark::DoNotOptimize(AudioSynth::Sweep(s));
      NoiseDef n;
      benchmark::DoNotOptimize(AudioSynth::Noise(n));
    }
  }
}

// The game's whole sound set (made on the main thread at start-up) and each music loop
// (made on a worker): state.range(0) picks the loop.
void BM_SoundSet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(game::MakeSoundSet().buttonSound);
}

void BM_MusicLoop(benchmark::State& state) {
  const LoopDef& def = game::MusicLoopRecipes()[size_t(state.range(0))];
  state.SetLabel(def.name);
  double seconds = 0;
  for (auto _ : state) {
    AudioClipPtr clip = AudioSynth::Loop(def);
    seconds = clip->length();
    benchmark::DoNotOptimize(clip->data().data());
  }
  state.counters["seconds_of_music"] = seconds;
  state.counters["resident_kib"] = seconds * def.sampleRate * 2 / 1024;
  state.counters["peak_rss_kib"] = double(bench::PeakRssKiB());
}

}  // namespace

BENCHMARK(BM_AudioFrame)->Args({8, 0})->Args({8, 1})->Args({24, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FacadeSounds)->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynthMusic)->Arg(90)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicLoop)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
