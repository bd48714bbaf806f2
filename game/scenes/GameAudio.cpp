#include "game/scenes/GameAudio.h"

#include <chrono>
#include <optional>
#include <random>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/ClipComposer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"
#include "game/scenes/SoundSet.h"

using namespace engine;

namespace game {

namespace {

// Which loop this launch plays: a fresh draw each launch, kept apart from the engine's
// seeded streams so the music never changes what a seed plays.
size_t PickLoop(size_t count) {
  uint64_t seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  try {
    seed ^= uint64_t(std::random_device{}()) << 32;
  } catch (...) {  // no entropy source: the clock alone will do
  }
  seed = (seed ^ (seed >> 31)) * 0x9E3779B97F4A7C15ull;
  return count ? size_t((seed >> 33) % count) : 0;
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
  Runtime* rt = Runtime::Current();
  AudioSettings settings;
  {
    // Headless runs play nothing: their sounds keep the lengths that time the sources,
    // without the samples (rendering them is most of a headless start).
    std::optional<AudioSynth::SilentScope> silent;
    if (rt && rt->headless()) silent.emplace();
    settings.sounds = MakeSoundSet();  // the music list's entry fills when its loop is composed
  }
  AudioController::Init(&settings, holder);
  // The device (its voice tables and its frame hook) is made here, while the scene is
  // built, rather than by the first sound of a run, which would allocate mid-play.
  if (rt) rt->Service<AudioDevice>();
  // One of the loops, drawn at random, is composed on a worker (about a tenth of a second,
  // too long for the start-up path) and joins the music list when done; music asked for
  // before then starts as it arrives. Only the drawn loop is made, so the music costs what
  // one 96 s track at 22.05 kHz does. Headless runs play nothing, so they compose nothing.
  if (rt && !rt->headless()) {
    const std::vector<LoopDef>& loops = MusicLoopRecipes();
    LoopDef def = loops[PickLoop(loops.size())];
    ClipComposer::Current()->Compose(
        [def](const std::atomic<bool>& cancelled) { return AudioSynth::Loop(def, &cancelled); },
        [](AudioClipPtr clip) {
          // Only the sound card reads the track once it is uploaded: keep just its copy.
          if (clip) clip->KeepOnlyOnDevice();
          AudioController::AddMusic(std::move(clip));
        });
  }
}

}  // namespace game
