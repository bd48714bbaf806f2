// AudioSource playback state in silent mode (headless: no device): play, stop, pause,
// loop, time, one-shots and what deactivation does. The device tests repeat the key
// paths with a sound card to show the state does not depend on it.
#include "AudioFixture.h"

namespace audio_test {
namespace {

TEST_F(AudioTest, HeadlessRunsOpenNoDeviceAndSayAudioIsSilent) {
  LogCapture log;
  AudioDevice& device = Device();
  EXPECT_FALSE(device.isOpen());
  EXPECT_TRUE(device.deviceName().empty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "audio is silent"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AudioTest, PlayAdvancesWithFramesAndStopsAtTheEndOfTheClip) {
  AudioSource* s = Source();
  s->SetClip(Silence(0.5));
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Frames(12);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), FramesTime(12), 1e-5);
  Frames(17);  // 29 frames: 0.483 s
  EXPECT_TRUE(s->isPlaying());
  Frames(2);  // 31 frames: past the end
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);

  // Time ignores the time scale; pitch scales it.
  Time::SetTimeScale(0);
  s->pitch = 2;
  s->Play();
  Frames(6);
  EXPECT_NEAR(s->time(), 2 * FramesTime(6), 1e-5);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, ASourceStartedDuringAFrameCountsFromTheNextFrame) {
  struct Starter : Component {
    AudioSource* source = nullptr;
    void Update() override {
      if (Time::frameCount() == 3) source->Play();
    }
  };
  AudioSource* s = Source();
  s->SetClip(Silence(2));
  s->gameObject()->AddComponent<Starter>()->source = s;
  Frames(3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  Frames(1);
  EXPECT_NEAR(s->time(), FramesTime(1), 1e-6);
}

TEST_F(AudioTest, LoopingWrapsTimeAndKeepsPlayingUntilLoopIsTurnedOff) {
  AudioSource* s = Source();
  s->SetClip(Silence(0.25));
  s->loop = true;
  s->Play();
  Frames(40);  // 0.667 s: two and a half times round
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), std::fmod(FramesTime(40), 0.25), 1e-4);
  s->loop = false;
  Frames(15);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PauseHoldsTimeAndPlayOrUnPauseContinues) {
  AudioSource* s = Source();
  s->SetClip(Silence(1));
  s->Play();
  Frames(10);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  float held = s->time();
  Frames(100);  // longer than the clip: a paused source never ends
  EXPECT_EQ(s->time(), held);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Frames(5);
  EXPECT_NEAR(s->time(), FramesTime(15), 1e-5);
  s->Pause();
  s->Play();  // resumes rather than restarting
  EXPECT_NEAR(s->time(), FramesTime(15), 1e-5);
  s->Play();  // while playing: from the start
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, SetTimeSeeksAndAStoppedSourceStartsFromThere) {
  AudioSource* s = Source();
  s->SetClip(Silence(1));
  s->SetTime(0.9f);
  s->Play();
  EXPECT_NEAR(s->time(), 0.9f, 1e-6);
  Frames(7);  // 0.9 + 0.117 > 1
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->SetTime(5.0f);  // clamped to the end: ends on the next frame
  EXPECT_NEAR(s->time(), 1.0f, 1e-6);
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, ChangingTheClipStopsAndAMissingClipPlaysNothing) {
  AudioSource* s = Source();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  AudioClipPtr a = Silence(1);
  s->SetClip(a);
  s->Play();
  Frames(3);
  s->SetClip(a);  // the same clip: no change
  EXPECT_TRUE(s->isPlaying());
  s->SetClip(Silence(1));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, OneShotsFinishAfterTheirLengthAtTheSourcesPitch) {
  struct Case {
    double length;
    float pitch;
    int stillPlayingAt, doneAt;
  };
  const Case cases[] = {{0.5, 1, 29, 31}, {0.5, 2, 14, 16}, {1.0, 0.5, 119, 121}, {0.0, 1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " s at pitch " << c.pitch);
    AudioSource* s = Source();
    s->pitch = c.pitch;
    s->PlayOneShot(Silence(c.length), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    Frames(c.stillPlayingAt);
    EXPECT_TRUE(s->isPlaying());
    Frames(c.doneAt - c.stillPlayingAt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Device().oneShotCount(), 0);
  }
}

TEST_F(AudioTest, OneShotsLeaveTheMainClipAloneAndStopStopsBoth) {
  AudioSource* s = Source();
  s->SetClip(Silence(2));
  s->Play();
  Frames(10);
  s->PlayOneShot(Silence(0.2));
  s->PlayOneShot(Silence(0.4));
  EXPECT_EQ(Device().oneShotCount(), 2);
  EXPECT_NEAR(s->time(), FramesTime(10), 1e-5);
  Frames(30);
  EXPECT_EQ(Device().oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());

  s->Stop();  // a one-shot alone keeps the source playing, until Stop
  s->PlayOneShot(Silence(1));
  EXPECT_TRUE(s->isPlaying());
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Frames(120);
  EXPECT_EQ(Device().oneShotCount(), 1);  // paused one-shots don't run out
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Device().oneShotCount(), 0);
}

TEST_F(AudioTest, AFullOneShotTableEndsTheOldestOneShot) {
  AudioSource* first = Source("first");
  AudioSource* other = Source("other");
  first->PlayOneShot(Silence(10));
  Frames(1);
  for (int i = 1; i < AudioDevice::kOneShots; ++i) other->PlayOneShot(Silence(10));
  EXPECT_EQ(Device().oneShotCount(), AudioDevice::kOneShots);
  EXPECT_TRUE(first->isPlaying());
  other->PlayOneShot(Silence(10));
  EXPECT_EQ(Device().oneShotCount(), AudioDevice::kOneShots);
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(other->isPlaying());
}

TEST_F(AudioTest, DeactivatingOrDisablingStopsAndDisabledSourcesRefuseToPlay) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  AudioSource* s = child->AddComponent<AudioSource>();
  s->SetClip(Silence(5));
  s->Play();
  s->PlayOneShot(Silence(5));
  Frames(3);
  parent->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_EQ(Device().oneShotCount(), 0);

  LogCapture log;
  s->Play();
  s->PlayOneShot(Silence(1));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);

  // playOnAwake starts it again when it becomes active; disabling the component stops it.
  s->playOnAwake = true;
  parent->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, DestroyingAPlayingSourceFreesItsPlace) {
  AudioSource* s = Source();
  s->SetClip(Silence(5));
  s->Play();
  s->PlayOneShot(Silence(5));
  GameObject::Destroy(s->gameObject());
  Frames(1);
  EXPECT_EQ(Device().oneShotCount(), 0);
  AudioSource* next = Source();  // the device goes on working
  next->PlayOneShot(Silence(0.1));
  Frames(10);
  EXPECT_FALSE(next->isPlaying());
}

}  // namespace
}  // namespace audio_test
