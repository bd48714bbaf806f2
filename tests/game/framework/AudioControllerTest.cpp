// Audio facade: the pool that only grows, the stored volume and vibration permission, the
// release order and reuse of custom sources, fades and end notifications through the tween
// engine, and music that arrives after Init. Levels are measured on the loopback device.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "game/framework/AudioCase.h"
#include "game/framework/AudioCaseCustom.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"
#include "game/shell/PrefsSettings.h"

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::StoredSettings;
using AudioType = AudioController::AudioType;

namespace {

// `seconds` of silence at 8 kHz: state tests need no sound.
AudioClipPtr Clip(const char* name, double seconds = 1.0) {
  return AudioClip::Create(name, std::vector<int16_t>(size_t(std::lround(seconds * 8000))), 1, 8000);
}

// A steady 440 Hz sine at amplitude 0.5 for level checks.
AudioClipPtr Sine(double seconds) {
  std::vector<float> s(size_t(seconds * 48000));
  for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 48000.0));
  return AudioClip::FromFloats("sine", s, 1, 48000);
}

struct AudioControllerTest : ::testing::Test {
  std::filesystem::path dir;
  PrefsSettings prefs;
  std::unique_ptr<engine::Runtime> rt;
  GameObject* holder = nullptr;
  AudioSettings settings;

  AudioControllerTest() {
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("pogo-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(PrefsSettings::FromAsset(engine::Assets::RequireJson("prefs_settings"), prefs, error)) << error;
    settings.sounds.buttonSound = Clip("button", 0.1);
    settings.sounds.gameOverSound = Clip("game_over", 1.0);
    Start();
  }
  ~AudioControllerTest() override {
    rt.reset();
    PrefsSettings::prefsSettings = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// A start of the application: stored settings loaded, a fresh runtime, the tween
  /// engine and the facade registered on a persistent object.
  void Start(bool init = true) {
    rt.reset();
    engine::RuntimeOptions o;
    o.clock = std::make_unique<engine::SteppedClock>(1.0 / 60.0);
    rt = std::make_unique<engine::Runtime>(std::move(o));
    StoredSettings::Load(dir.string());
    prefs.Init();
    Tween::Init(300, 100, 100, false);
    holder = GameObject::Create("Initialiser");
    GameObject::DontDestroyOnLoad(holder);
    if (init) AudioController::Init(&settings, holder);
  }
  void Restart() {
    ASSERT_TRUE(StoredSettings::Save());
    Start();
  }
  void Frames(int n) { rt->RunFrames(n); }
  static size_t PoolSize() { return AudioController::AudioSources().size(); }
  static bool Listed(const std::vector<AudioSource*>& list, AudioSource* s) {
    return std::find(list.begin(), list.end(), s) != list.end();
  }
};

TEST_F(AudioControllerTest, AFifthSimultaneousSoundGrowsThePoolToFiveForGood) {
  ASSERT_EQ(PoolSize(), 4u);
  AudioClipPtr clip = Clip("hit", 0.5);
  for (int i = 0; i < 4; ++i) AudioController::PlaySound(clip);
  EXPECT_EQ(PoolSize(), 4u);
  AudioController::PlaySound(clip);
  ASSERT_EQ(PoolSize(), 5u);
  for (AudioSource* s : AudioController::AudioSources()) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(AudioController::ActiveSounds().size(), 5u);

  Frames(60);  // every sound has ended
  for (AudioSource* s : AudioController::AudioSources()) EXPECT_FALSE(s->isPlaying());
  const std::vector<AudioSource*> before = AudioController::AudioSources();
  for (int i = 0; i < 5; ++i) AudioController::PlaySound(clip);
  EXPECT_EQ(AudioController::AudioSources(), before);  // idle sources are reused, none made
  AudioController::ReleaseStreams();
  EXPECT_EQ(PoolSize(), 5u);  // the pool never shrinks
  EXPECT_TRUE(AudioController::ActiveSounds().empty());
}

TEST_F(AudioControllerTest, MusicLoopsAndKeepsItsSourceWhileSoundsUseTheRest) {
  AudioController::PlayMusic(Clip("music", 0.5));
  AudioSource* music = AudioController::ActiveMusic().at(0);
  EXPECT_TRUE(music->loop);
  Frames(120);  // far past the clip's end: a looping source is never handed out again
  EXPECT_TRUE(music->isPlaying());
  for (int i = 0; i < 4; ++i) AudioController::PlaySound(Clip("s"), 0.5f, 1.5f);
  EXPECT_EQ(PoolSize(), 5u);
  for (AudioSource* s : AudioController::ActiveSounds()) {
    EXPECT_NE(s, music);
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, 0.5f);  // master volume 1 times the percentage
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  }
}

// A finished sound's source taken for music leaves the sound list, so stopping sounds
// can't cut the music.
TEST_F(AudioControllerTest, ASourceReusedForTheOtherKindMovesToThatKindsList) {
  AudioController::PlaySound(Clip("short", 0.1));
  AudioSource* first = AudioController::ActiveSounds().at(0);
  Frames(10);
  ASSERT_FALSE(first->isPlaying());
  AudioController::PlayMusic(Clip("music"));
  ASSERT_EQ(AudioController::ActiveMusic().at(0), first);
  EXPECT_TRUE(AudioController::ActiveSounds().empty());
  AudioController::StopSound(first, 0);
  EXPECT_TRUE(first->isPlaying());
}

TEST_F(AudioControllerTest, VolumeIsStoredAppliedToActiveSourcesAndAnnounced) {
  std::vector<float> heard;
  int id = AudioController::SubscribeVolumeChanged([&](float v) { heard.push_back(v); });
  AudioController::PlayMusic(Clip("music"));
  AudioController::PlaySound(Clip("sound"), 0.5f);
  auto custom = AudioController::GetCustomSource(true, AudioType::Music);

  AudioController::SetVolume(0);
  for (AudioSource* s : AudioController::ActiveMusic()) EXPECT_EQ(s->volume, 0.0f);
  for (AudioSource* s : AudioController::ActiveSounds()) EXPECT_EQ(s->volume, 0.0f);
  EXPECT_EQ(custom->source->volume, 0.0f);
  EXPECT_FALSE(AudioController::IsAudioModuleEnabled());
  EXPECT_EQ(AudioController::GetVolume(), 0.0f);
  EXPECT_EQ(StoredSettings::GetFloat("settings_Volume", -1), 0.0f);
  AudioController::PlaySound(Clip("next"));
  EXPECT_EQ(AudioController::ActiveSounds().back()->volume, 0.0f);
  EXPECT_EQ(AudioController::GetCustomSource(true, AudioType::Sound)->source->volume, 0.0f);

  AudioController::SetVolume(1);
  EXPECT_TRUE(AudioController::IsAudioModuleEnabled());
  AudioController::PlaySound(Clip("loud"));
  EXPECT_EQ(AudioController::ActiveSounds().back()->volume, 1.0f);
  EXPECT_EQ(heard, (std::vector<float>{0, 1}));

  AudioController::UnsubscribeVolumeChanged(id);
  AudioController::SetVolume(0.5f);
  EXPECT_EQ(heard.size(), 2u);
  LogCapture log;
  AudioController::SetVolume(std::nanf(""));
  EXPECT_EQ(AudioController::GetVolume(), 0.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a number"));
}

// The threshold is taken in single precision: 0.00005f is a little below 0.00005, so a
// double comparison would call it off.
TEST_F(AudioControllerTest, AudioIsOnFromAStoredVolumeOfAFloat00005) {
  struct Case {
    float stored;
    bool on;
  } cases[] = {{1.0f, true}, {0.00005f, true}, {std::nextafter(0.00005f, 0.0f), false}, {0.0f, false}, {-1.0f, false}};
  for (const Case& c : cases) {
    PrefsSettings::SetFloat(PrefsSettings::Key::Volume, c.stored);
    EXPECT_EQ(AudioController::IsAudioModuleEnabled(), c.on) << c.stored;
  }
}

TEST_F(AudioControllerTest, VolumeAndVibrationSurviveARestart) {
  EXPECT_EQ(AudioController::GetVolume(), 1.0f);  // the stored settings' defaults
  EXPECT_TRUE(AudioController::IsVibrationEnabled());
  std::vector<bool> heard;
  AudioController::SubscribeVibrationChanged([&](bool s) { heard.push_back(s); });
  AudioController::SetVolume(0.25f);
  AudioController::SetVibrationState(false);
  EXPECT_EQ(heard, std::vector<bool>{false});
  EXPECT_FALSE(AudioController::IsVibrationModuleEnabled());

  Restart();
  EXPECT_EQ(AudioController::GetVolume(), 0.25f);
  EXPECT_FALSE(AudioController::IsVibrationEnabled());
  EXPECT_FALSE(AudioController::IsVibrationModuleEnabled());
  for (AudioSource* s : AudioController::AudioSources()) EXPECT_EQ(s->volume, 0.25f);
  AudioController::PlaySound(Clip("sound"));
  EXPECT_EQ(AudioController::ActiveSounds().back()->volume, 0.25f);
}

TEST_F(AudioControllerTest, ReleaseStreamsStopsEverythingButKeptCustomCasesAndReusesTheSource) {
  settings.music.gameMusic = Clip("startup_music", 2);
  Start();
  AudioController::PlayRandomMusic();  // the start-up module's music
  AudioSource* startupMusic = AudioController::ActiveMusic().at(0);
  AudioController::PlaySound(Clip("a"));
  AudioController::PlaySound(Clip("b"));
  auto run = AudioController::GetCustomSource(true, AudioType::Music);  // the run's music
  run->Play(Clip("run_music", 2));
  auto kept = AudioController::GetCustomSource(false, AudioType::Music);
  kept->Play(Clip("kept_music", 2));
  AudioSource* runSource = run->source.Get();
  ASSERT_EQ(AudioController::ActiveCustomSourcesCases().size(), 2u);

  AudioController::ReleaseStreams();
  EXPECT_FALSE(startupMusic->isPlaying());
  EXPECT_EQ(startupMusic->clip(), nullptr);
  EXPECT_TRUE(AudioController::ActiveMusic().empty());
  EXPECT_TRUE(AudioController::ActiveSounds().empty());
  for (AudioSource* s : AudioController::AudioSources()) EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(runSource->isPlaying());
  EXPECT_EQ(runSource->clip(), nullptr);
  EXPECT_EQ(run->source.Get(), nullptr);  // the released case no longer drives the source
  EXPECT_EQ(AudioController::CustomSources(), std::vector<AudioSource*>{runSource});
  ASSERT_EQ(AudioController::ActiveCustomSourcesCases().size(), 1u);
  EXPECT_EQ(AudioController::ActiveCustomSourcesCases()[0], kept);
  EXPECT_TRUE(kept->source->isPlaying());

  // The next scene's run takes the same source back, set up afresh and not started.
  runSource->mute = true;
  auto next = AudioController::GetCustomSource(true, AudioType::Sound);
  EXPECT_EQ(next->source.Get(), runSource);
  EXPECT_TRUE(AudioController::CustomSources().empty());
  EXPECT_FALSE(runSource->isPlaying());
  EXPECT_FALSE(runSource->loop);
  EXPECT_FALSE(runSource->mute);
  // Released cases and repeated releases are ignored.
  AudioController::ReleaseCustomSource(run.get(), 0);
  run->Play(Clip("stale"));
  EXPECT_EQ(runSource->clip(), nullptr);
  next->ReleaseCustomSource();
  next->ReleaseCustomSource();
  EXPECT_EQ(AudioController::CustomSources(), std::vector<AudioSource*>{runSource});
}

TEST_F(AudioControllerTest, StopWithAFadeKeepsTheSourceListedUntilTheFadeEnds) {
  for (float fade : {0.5f, 0.0f}) {
    SCOPED_TRACE(fade);
    AudioController::PlaySound(Clip("sound", 5));
    AudioSource* s = AudioController::ActiveSounds().back();
    AudioController::StopSound(s, fade);
    if (fade == 0) {
      EXPECT_FALSE(Listed(AudioController::ActiveSounds(), s));
      EXPECT_FALSE(s->isPlaying());
      EXPECT_EQ(s->clip(), nullptr);
      continue;
    }
    Frames(15);  // half way
    EXPECT_TRUE(Listed(AudioController::ActiveSounds(), s));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->volume, 0.5f, 0.05f);
    Frames(20);
    EXPECT_FALSE(Listed(AudioController::ActiveSounds(), s));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NE(s->clip(), nullptr);  // a faded stop keeps the clip
  }
  LogCapture log;
  AudioController::StopSound(nullptr, 0);
  AudioController::StopMusic(AudioController::AudioSources()[0], 0.5f);  // not active: nothing
  EXPECT_TRUE(log.lines().empty());
}

// A fade that is overtaken by a release must not fade or stop what the source plays next,
// nor hand a custom source back twice.
TEST_F(AudioControllerTest, AReleaseCancelsAFadeInFlight) {
  AudioController::PlayMusic(Clip("music", 5));
  AudioSource* music = AudioController::ActiveMusic().at(0);
  AudioController::StopMusic(music, 0.5f);
  auto custom = AudioController::GetCustomSource(true, AudioType::Music);
  custom->Play(Clip("run", 5));
  AudioSource* customSource = custom->source.Get();
  custom->ReleaseCustomSource(0.5f);
  Frames(5);
  EXPECT_EQ(AudioController::ActiveCustomSourcesCases().size(), 1u);  // listed while fading
  AudioController::ReleaseStreams();
  AudioController::PlaySound(Clip("sound", 5));
  ASSERT_EQ(AudioController::ActiveSounds().at(0), music);
  Frames(60);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 1.0f);
  EXPECT_EQ(AudioController::CustomSources(), std::vector<AudioSource*>{customSource});
}

TEST_F(AudioControllerTest, RandomMusicDrawsEveryTrackAndWaitsForTracksStillBeingComposed) {
  // No track in the music list: nothing is played and no source claimed.
  AudioController::PlayRandomMusic();
  AudioController::AddMusic(nullptr);
  EXPECT_TRUE(AudioController::ActiveMusic().empty());

  // The list's entry is waiting for its track: the request plays the track when it arrives.
  AudioClipPtr first = Clip("first");
  AudioController::AddMusic(first);
  ASSERT_EQ(AudioController::ActiveMusic().size(), 1u);
  EXPECT_EQ(AudioController::ActiveMusic()[0]->clip(), first);
  EXPECT_EQ(AudioController::MusicAudioClips(), std::vector<AudioClipPtr>{first});  // filled, not appended

  // A request cut off by ReleaseStreams doesn't start later.
  Start();
  AudioController::PlayRandomMusic();
  AudioController::ReleaseStreams();
  AudioController::AddMusic(first);
  EXPECT_TRUE(AudioController::ActiveMusic().empty());

  // Every track is drawn.
  AudioController::AddMusic(Clip("second"));
  AudioController::AddMusic(Clip("third"));
  ASSERT_EQ(AudioController::MusicAudioClips().size(), 3u);
  std::set<const AudioClip*> drawn;
  for (int i = 0; i < 60; ++i) {
    AudioController::PlayRandomMusic();
    drawn.insert(AudioController::ActiveMusic().back()->clip().get());
    AudioController::ReleaseStreams();
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(AudioControllerTest, ASecondInitOrMissingSettingsAreRefusedAndPlayWithoutAControllerDoesNothing) {
  LogCapture log;
  AudioSettings other;
  AudioController::Init(&other, GameObject::Create("other"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Audio Controller]: Module already exists!"));
  EXPECT_EQ(AudioController::GetSounds().buttonSound, settings.sounds.buttonSound);  // the first stays
  EXPECT_EQ(PoolSize(), 4u);

  Start(false);
  log.Clear();
  AudioController::Init(nullptr, holder);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[AudioController]: Audio Settings is NULL! Please assign audio settings scriptable on "
                           "Audio Controller script."));
  EXPECT_FALSE(AudioController::IsInitialised());
  log.Clear();
  AudioController::PlaySound(Clip("s"));
  AudioController::PlayMusic(Clip("m"));
  AudioController::PlayRandomMusic();
  EXPECT_EQ(AudioController::PlaySmartSound(Clip("s")), nullptr);
  EXPECT_EQ(AudioController::GetCustomSource(true, AudioType::Music), nullptr);
  AudioController::ReleaseStreams();
  AudioController::StopStream(static_cast<AudioCase*>(nullptr), 0.5f);
  EXPECT_EQ(holder->GetComponent<AudioSource>(), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioControllerTest, MissingClipsAreReported) {
  LogCapture log;
  AudioController::PlaySound(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[AudioController]: Audio clip is null"));
  EXPECT_EQ(AudioController::ActiveSounds().size(), 1u);  // claimed, plays silence
  EXPECT_FALSE(AudioController::ActiveSounds()[0]->isPlaying());
  auto custom = AudioController::GetCustomSource(false, AudioType::Sound);
  custom->Play();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Audio clip is null"));
  EXPECT_FALSE(custom->source->isPlaying());
}

TEST_F(AudioControllerTest, SmartCasesStopFadeAndCallBackAfterTheClipInScaledTime) {
  int ended = 0;
  auto sound = AudioController::PlaySmartSound(Clip("one_second", 1.0), 1, 2);
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->source->isPlaying());
  EXPECT_FLOAT_EQ(sound->source->pitch, 2.0f);
  EXPECT_EQ(sound->type, AudioType::Sound);
  engine::Time::SetTimeScale(0.5f);  // one second of clip is two of real time
  sound->OnComplete([&] { ++ended; });
  Frames(100);
  EXPECT_EQ(ended, 0);
  Frames(25);
  EXPECT_EQ(ended, 1);
  engine::Time::SetTimeScale(1);

  auto stopped = AudioController::PlaySmartSound(Clip("stopped", 1.0));
  stopped->OnComplete([&] { ++ended; });
  stopped->Stop();
  EXPECT_FALSE(stopped->source->isPlaying());
  Frames(90);
  EXPECT_EQ(ended, 1);

  auto music = AudioController::PlaySmartMusic(Clip("music"), 1, 0.5f);
  EXPECT_TRUE(music->source->loop);
  EXPECT_FLOAT_EQ(music->source->pitch, 0.5f);
  music->FadeOut(0.2f, 0.5f, true);
  Frames(35);
  EXPECT_FLOAT_EQ(music->source->volume, 0.2f);
  EXPECT_FALSE(music->source->isPlaying());
  music->FadeIn(0.8f, 0.5f);
  Frames(35);
  EXPECT_FLOAT_EQ(music->source->volume, 0.8f);

  auto again = AudioController::PlaySmartMusic(Clip("again"));
  AudioController::StopStream(again.get(), 0);
  EXPECT_FALSE(again->source->isPlaying());
  EXPECT_TRUE(AudioController::ActiveMusic().empty());
}

TEST_F(AudioControllerTest, TheListenerIsMadeOnceAndKeptAcrossSceneLoads) {
  AudioController::CreateAudioListener();
  engine::AudioListener* listener = AudioController::GetAudioListener();
  ASSERT_NE(listener, nullptr);
  EXPECT_EQ(listener->gameObject()->name, "[AUDIO LISTENER]");
  EXPECT_EQ(listener->gameObject()->scene(), rt->persistentScene());
  AudioController::CreateAudioListener();
  EXPECT_EQ(AudioController::GetAudioListener(), listener);
}

// Music asked for while the list holds no track yet (the track is still being composed)
// starts when the track arrives; released cases never start.
TEST_F(AudioControllerTest, CustomMusicAskedForBeforeAnyTrackStartsWhenTheTrackArrives) {
  auto waiting = AudioController::GetCustomSource(true, AudioType::Music);
  auto released = AudioController::GetCustomSource(true, AudioType::Music);
  auto kept = AudioController::GetCustomSource(false, AudioType::Music);
  waiting->PlayRandomMusic();
  kept->PlayRandomMusic();
  released->PlayRandomMusic();
  EXPECT_TRUE(waiting->waitingForMusic);
  EXPECT_EQ(waiting->source->clip(), nullptr);
  Frames(1);
  EXPECT_FALSE(waiting->source->isPlaying());
  AudioSource* releasedSource = released->source.Get();
  AudioController::ReleaseStreams();

  AudioClipPtr track = Clip("track");
  AudioController::AddMusic(track);
  EXPECT_FALSE(kept->waitingForMusic);
  EXPECT_EQ(kept->source->clip(), track);
  EXPECT_FALSE(kept->source->loop);  // one play per scene, as with a track at hand
  EXPECT_EQ(releasedSource->clip(), nullptr);
  Frames(1);
  EXPECT_TRUE(kept->source->isPlaying());
  EXPECT_FALSE(releasedSource->isPlaying());

  // Once a track exists, music starts at once; a second track doesn't restart it.
  auto later = AudioController::GetCustomSource(true, AudioType::Music);
  later->PlayRandomMusic();
  EXPECT_FALSE(later->waitingForMusic);
  EXPECT_EQ(later->source->clip(), track);
  AudioController::AddMusic(Clip("second"));
  EXPECT_EQ(later->source->clip(), track);
  EXPECT_EQ(AudioController::MusicAudioClips().size(), 2u);
}

// What a player hears: the loopback device mixes the facade's sources on request.
TEST_F(AudioControllerTest, VolumeZeroSilencesTheOutputAndOneRestoresIt) {
  if (!engine::AudioDevice::Current()->OpenLoopback(48000)) GTEST_SKIP() << "OpenAL has no loopback device";
  auto rms = [&] {
    Frames(1);  // the change reaches the voices; old output drains
    std::vector<float> out(2 * 4800);
    engine::AudioDevice::Current()->RenderLoopback(out.data(), 2400);
    engine::AudioDevice::Current()->RenderLoopback(out.data(), 4800);
    double sum = 0;
    for (size_t i = 0; i < out.size(); i += 2) sum += double(out[i]) * out[i];
    return std::sqrt(sum / 4800);
  };
  AudioController::PlayMusic(Sine(10));
  const double full = rms();
  ASSERT_GT(full, 0.1);
  AudioController::SetVolume(0);
  EXPECT_LT(rms(), 1e-4);
  AudioController::PlaySound(Sine(10));
  EXPECT_LT(rms(), 1e-4);  // the new sound starts silent too
  AudioController::ReleaseStreams();
  AudioController::SetVolume(1);
  AudioController::PlaySound(Sine(10), 0.5f);
  EXPECT_NEAR(rms() / full, 0.5, 0.05);
}

}  // namespace
