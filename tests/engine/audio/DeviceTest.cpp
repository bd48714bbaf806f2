// AudioDevice with real OpenAL devices: the default device (OpenAL's silent "null" driver
// here) for voice handling, and the loopback device to measure what actually comes out:
// volume, mute, group volume and the group's low-pass filter.
#include <AL/al.h>

#include "AudioFixture.h"

namespace audio_test {
namespace {

// A runtime that is not headless: the device opens OpenAL's default device on creation.
class DeviceTest : public AudioTest {
 protected:
  DeviceTest() : AudioTest(false) {}
  void SetUp() override {
    if (!Device().isOpen()) {
      const char* drivers = std::getenv("ALSOFT_DRIVERS");
      GTEST_SKIP() << "no OpenAL device opened with ALSOFT_DRIVERS=" << (drivers ? drivers : "");
    }
  }

  static ALint State(ALuint voice) {
    ALint state = 0;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state;
  }
};

TEST_F(DeviceTest, OpeningNamesTheDeviceAndAFailedOpenFallsBackToSilence) {
  EXPECT_FALSE(Device().deviceName().empty());
  EXPECT_TRUE(Device().hasLowpass());
  AudioSource* s = Source();
  s->SetClip(Sine(440, 3));
  s->Play();

  LogCapture log;
  EXPECT_FALSE(Device().Open("no such device"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "audio is silent"));
  EXPECT_FALSE(Device().isOpen());
  EXPECT_EQ(Device().VoiceOf(*s), 0u);
  Frames(30);  // silent now, but the state goes on
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), FramesTime(30), 1e-5);

  ASSERT_TRUE(Device().Open());  // back with a device: the source takes a voice again
  Frames(1);
  ASSERT_NE(Device().VoiceOf(*s), 0u);
  EXPECT_EQ(State(Device().VoiceOf(*s)), AL_PLAYING);
  ALfloat offset = 0;
  alGetSourcef(Device().VoiceOf(*s), AL_SEC_OFFSET, &offset);
  EXPECT_NEAR(offset, s->time(), 0.1);  // resumed where the engine's clock is
}

TEST_F(DeviceTest, SourcesPlayOnPooledVoicesThatReturnWhenTheyStop) {
  AudioSource* s = Source();
  s->SetClip(Sine(440, 3));
  s->Play();
  ALuint voice = Device().VoiceOf(*s);
  ASSERT_NE(voice, 0u);
  Frames(1);
  EXPECT_EQ(State(voice), AL_PLAYING);
  s->Pause();
  EXPECT_EQ(State(voice), AL_PAUSED);
  s->UnPause();
  EXPECT_EQ(State(voice), AL_PLAYING);

  s->volume = 0.25f;
  s->pitch = 1.5f;
  Frames(1);
  ALfloat gain = 0, pitch = 0;
  alGetSourcef(voice, AL_GAIN, &gain);
  alGetSourcef(voice, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(pitch, 1.5f);

  s->gameObject()->SetActive(false);
  EXPECT_NE(State(voice), AL_PLAYING);
  EXPECT_EQ(Device().voicesInUse(), 0);

  // More sounds than voices: the extra ones play inaudibly, then take a freed voice.
  AudioClipPtr clip = Sine(440, 1);
  std::vector<AudioSource*> many;
  for (int i = 0; i < AudioDevice::kVoices + 2; ++i) {
    many.push_back(Source());
    many.back()->SetClip(clip);
    many.back()->Play();
  }
  EXPECT_EQ(Device().voicesInUse(), AudioDevice::kVoices);
  EXPECT_EQ(Device().VoiceOf(*many.back()), 0u);
  EXPECT_TRUE(many.back()->isPlaying());
  many[0]->Stop();
  Frames(1);
  int voiced = 0;
  for (AudioSource* m : many) voiced += Device().VoiceOf(*m) != 0;
  EXPECT_EQ(voiced, AudioDevice::kVoices);  // one of the two silent ones took it
  Frames(65);  // all of them end after a second of frames, with a device as without
  for (AudioSource* m : many) EXPECT_FALSE(m->isPlaying());
  EXPECT_EQ(Device().voicesInUse(), 0);
}

TEST_F(DeviceTest, OneShotsTakeAVoiceAndGiveItBack) {
  AudioSource* s = Source();
  s->PlayOneShot(Sine(440, 0.5));
  EXPECT_EQ(Device().voicesInUse(), 1);
  Frames(29);
  EXPECT_EQ(Device().voicesInUse(), 1);
  Frames(2);
  EXPECT_EQ(Device().voicesInUse(), 0);
  EXPECT_FALSE(s->isPlaying());
}

// The loopback device mixes on request, so the output can be measured.
class LoopbackTest : public AudioTest {
 protected:
  void SetUp() override {
    if (!Device().OpenLoopback(48000)) GTEST_SKIP() << "OpenAL has no loopback device";
  }
  /// RMS of the left channel over the next `frames` mixed frames.
  double Rms(int frames = 4800) {
    std::vector<float> out(size_t(frames) * 2);
    Device().RenderLoopback(out.data(), frames);
    double sum = 0;
    for (int i = 0; i < frames; ++i) sum += double(out[size_t(i) * 2]) * out[size_t(i) * 2];
    return std::sqrt(sum / frames);
  }
  /// RMS after a change has reached the voices (next frame) and old output has drained.
  double Settled() {
    Frames(1);
    Rms(2400);
    return Rms();
  }
};

TEST_F(LoopbackTest, VolumeMuteAndGroupVolumeScaleTheOutput) {
  AudioMixer mixer;
  mixer.ExposeParameter("vol", mixer.master(), MixerControl::Volume);
  AudioSource* s = Source();
  s->SetClip(Sine(440, 5));
  s->loop = true;
  s->Play();
  const double full = Settled();
  ASSERT_GT(full, 0.1);
  s->volume = 0.5f;
  EXPECT_NEAR(Settled() / full, 0.5, 0.02);
  s->outputAudioMixerGroup = mixer.master();
  mixer.SetFloat("vol", -6.0206f);
  EXPECT_NEAR(Settled() / full, 0.25, 0.02);
  s->mute = true;
  EXPECT_LT(Settled(), 1e-4);
  s->mute = false;
  s->Stop();
  EXPECT_LT(Settled(), 1e-4);
}

// A clip that keeps only the device's copy sounds the same, keeps its length, and frees
// its samples once uploaded; a device opened after that can't upload it and says so.
TEST_F(LoopbackTest, ADeviceOnlyClipPlaysFromTheDevicesCopyAfterItsSamplesAreFreed) {
  AudioClipPtr kept = Sine(440, 5);
  AudioClipPtr deviceOnly = Sine(440, 5);
  deviceOnly->KeepOnlyOnDevice();
  AudioSource* s = Source();
  s->loop = true;
  s->SetClip(kept);
  s->Play();
  const double reference = Settled();
  ASSERT_GT(reference, 0.1);
  s->Stop();
  EXPECT_FALSE(kept->samplesReleased());
  EXPECT_FALSE(kept->data().empty());

  s->SetClip(deviceOnly);
  s->Play();
  EXPECT_NEAR(Settled() / reference, 1.0, 0.02);
  EXPECT_TRUE(deviceOnly->samplesReleased());
  EXPECT_TRUE(deviceOnly->data().empty());
  EXPECT_EQ(deviceOnly->samples(), kept->samples());
  EXPECT_FLOAT_EQ(deviceOnly->length(), kept->length());
  s->Stop();

  LogCapture log;
  ASSERT_TRUE(Device().OpenLoopback(48000));
  s->SetClip(deviceOnly);
  s->Play();
  EXPECT_LT(Settled(), 1e-4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "plays silently"));
  s->SetClip(kept);  // an ordinary clip uploads again to the new device
  s->Play();
  EXPECT_NEAR(Settled() / reference, 1.0, 0.02);
}

TEST_F(LoopbackTest, TheLowpassParameterMuffles) {
  AudioMixer mixer("MusicEffects");
  mixer.ExposeParameter("lowpassParam", mixer.master(), MixerControl::LowpassCutoff);
  AudioSource* bright = Source("bright");
  bright->SetClip(Sine(8000, 5));
  bright->loop = true;
  bright->Play();
  const double unfiltered = Settled();
  ASSERT_GT(unfiltered, 0.1);

  bright->outputAudioMixerGroup = mixer.FindMatchingGroups("Master")[0];
  mixer.SetFloat("lowpassParam", 10000);
  EXPECT_GT(Settled() / unfiltered, 0.9);  // open
  mixer.SetFloat("lowpassParam", 450);
  EXPECT_LT(Settled() / unfiltered, 0.05);  // muffled
  mixer.SetFloat("lowpassParam", 10000);
  EXPECT_GT(Settled() / unfiltered, 0.9);

  // Low notes pass a muffled group almost untouched.
  bright->Stop();
  AudioSource* low = Source("low");
  low->SetClip(Sine(200, 5));
  low->loop = true;
  low->Play();
  const double lowOpen = Settled();
  mixer.SetFloat("lowpassParam", 450);
  EXPECT_GT(Settled() / lowOpen, 0.7);
}

}  // namespace
}  // namespace audio_test
