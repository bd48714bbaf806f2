// Audio facade: music asked for before any track exists (the track still being
// composed) starts as soon as one arrives, and released cases never start.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioCaseCustom.h"
#include "game/framework/AudioController.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::GameObject;

namespace {

AudioClipPtr Track(const char* name) {
  return AudioClip::Create(name, std::vector<int16_t>(8000), 1, 8000);
}

struct AudioControllerTest : ::testing::Test {
  AudioControllerTest() {
    GameObject* holder = GameObject::Create("[SERVICES]");
    GameObject::DontDestroyOnLoad(holder);
    AudioSettings settings;
    AudioController::Init(&settings, holder);
  }
  engine::Runtime rt;
};

TEST_F(AudioControllerTest, MusicAskedForBeforeAnyTrackStartsWhenTheTrackArrives) {
  std::shared_ptr<AudioCaseCustom> waiting = AudioController::GetCustomSource(true, AudioController::AudioType::Music);
  std::shared_ptr<AudioCaseCustom> released = AudioController::GetCustomSource(true, AudioController::AudioType::Music);
  std::shared_ptr<AudioCaseCustom> kept = AudioController::GetCustomSource(false, AudioController::AudioType::Music);
  ASSERT_TRUE(waiting && released && kept);
  waiting->PlayRandomMusic();
  kept->PlayRandomMusic();
  EXPECT_TRUE(waiting->waitingForMusic);
  EXPECT_EQ(waiting->source->clip(), nullptr);
  rt.Frame();
  EXPECT_FALSE(waiting->source->isPlaying());

  released->PlayRandomMusic();
  AudioController::ReleaseStreams();  // takes back the auto-release cases
  released = nullptr;
  waiting = nullptr;

  AudioClipPtr track = Track("track");
  AudioController::AddMusic(track);
  EXPECT_FALSE(kept->waitingForMusic);
  EXPECT_EQ(kept->source->clip(), track);
  EXPECT_FALSE(kept->source->loop);  // one play per scene, as with a track at hand
  rt.Frame();
  EXPECT_TRUE(kept->source->isPlaying());
  ASSERT_EQ(AudioController::MusicAudioClips().size(), 1u);

  // Once a track exists, music starts at once; a second track doesn't restart it.
  std::shared_ptr<AudioCaseCustom> later = AudioController::GetCustomSource(true, AudioController::AudioType::Music);
  later->PlayRandomMusic();
  EXPECT_FALSE(later->waitingForMusic);
  EXPECT_EQ(later->source->clip(), track);
  AudioController::AddMusic(Track("second"));
  EXPECT_EQ(later->source->clip(), track);
  AudioController::AddMusic(nullptr);
  EXPECT_EQ(AudioController::MusicAudioClips().size(), 2u);
}

}  // namespace
