// AudioMixer: groups and their paths, exposed parameters, and the low-pass mapping.
#include "AudioFixture.h"

namespace audio_test {
namespace {

// Each exposed name binds one group and one control, so a value set by name is read back here both
// through GetFloat and from the group itself.
TEST(AudioMixerTest, ExposedParametersSetAndGetByName) {
  AudioMixer mixer("MusicEffects");
  AudioMixerGroup* music = mixer.AddGroup("Music");
  ASSERT_TRUE(mixer.ExposeParameter("lowpassParam", mixer.master(), MixerControl::LowpassCutoff));
  ASSERT_TRUE(mixer.ExposeParameter("musicVolume", music, MixerControl::Volume));

  // The start value lies below the lowest cutoff of 10, so reading kOpenCutoff shows that GetFloat
  // wrote the result.
  float v = -1;
  EXPECT_TRUE(mixer.GetFloat("lowpassParam", v));
  EXPECT_EQ(v, AudioMixerGroup::kOpenCutoff);
  EXPECT_TRUE(mixer.SetFloat("lowpassParam", 450));
  EXPECT_TRUE(mixer.GetFloat("lowpassParam", v));
  EXPECT_EQ(v, 450.0f);
  EXPECT_EQ(mixer.master()->lowpassCutoff(), 450.0f);
  EXPECT_TRUE(mixer.SetFloat("musicVolume", -6));
  EXPECT_TRUE(mixer.GetFloat("musicVolume", v));
  EXPECT_EQ(v, -6.0f);

  // Values outside the ranges are clamped, non-numbers fall back to the neutral value.
  mixer.SetFloat("lowpassParam", 1e6f);
  EXPECT_EQ(mixer.master()->lowpassCutoff(), 22000.0f);
  mixer.SetFloat("lowpassParam", -5);
  EXPECT_EQ(mixer.master()->lowpassCutoff(), 10.0f);
  // Below the floor of -80 dB the volume stays at -80, which DecibelsToGain turns into a gain of
  // exactly 0.
  mixer.SetFloat("musicVolume", -200);
  EXPECT_EQ(music->volumeDb(), -80.0f);
  // NaN compares false with both limits, so a plain clamp could let it through; the neutral volume
  // is 0 dB, a gain of 1.
  mixer.SetFloat("musicVolume", NAN);
  EXPECT_EQ(music->volumeDb(), 0.0f);

  LogCapture log;
  v = 123;
  EXPECT_FALSE(mixer.GetFloat("lowPassParam", v));  // names are exact
  // A failed GetFloat leaves the caller's variable as it was.
  EXPECT_EQ(v, 123.0f);
  EXPECT_FALSE(mixer.SetFloat("nothing", 1));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "nothing"));
  EXPECT_FALSE(mixer.ExposeParameter("musicVolume", music, MixerControl::Volume));
  AudioMixer other;
  EXPECT_FALSE(mixer.ExposeParameter("theirs", other.master(), MixerControl::Volume));
  // The two errors are the name exposed twice and the group that belongs to another mixer. The
  // unknown names in GetFloat and SetFloat must not log at this level.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(AudioMixerTest, FindMatchingGroupsSearchesPathsInCreationOrder) {
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  AudioMixerGroup* sfx = mixer.AddGroup("Effects");
  AudioMixerGroup* stings = mixer.AddGroup("Stings", music);
  EXPECT_EQ(stings->path(), "Master/Music/Stings");
  EXPECT_EQ(stings->parent(), music);

  using Groups = AudioMixer::GroupList;
  // The text may match anywhere in the path, so "Master" finds every group here. Stings comes
  // after Effects although it sits under Music, because the order is that of creation, not of the
  // tree.
  EXPECT_EQ(mixer.FindMatchingGroups("Master"), (Groups{mixer.master(), music, sfx, stings}));
  // Letter case is ignored, unlike in parameter names, and Stings matches through its parent's
  // part of the path.
  EXPECT_EQ(mixer.FindMatchingGroups("music"), (Groups{music, stings}));
  EXPECT_EQ(mixer.FindMatchingGroups("Master/Effects"), (Groups{sfx}));
  EXPECT_TRUE(mixer.FindMatchingGroups("Voice").empty());
}

TEST(AudioMixerTest, LowpassMappingIsOpenAt10000AndMuffledAt450) {
  EXPECT_GT(LowpassGainHF(10000), 0.95f);
  EXPECT_LE(LowpassGainHF(10000), 1.0f);
  EXPECT_LT(LowpassGainHF(450), 0.02f);
  EXPECT_GT(LowpassGainHF(450), 0.0f);
  EXPECT_NEAR(LowpassGainHF(5000), 1 / std::sqrt(2.0f), 1e-6);  // the shelf's own frequency
  // Starting from 0 makes the first pass also require a gain above zero at 10 Hz.
  float last = 0;
  for (float hz = 10; hz <= 22000; hz *= 1.25f) {  // rises steadily with the cutoff
    EXPECT_GT(LowpassGainHF(hz), last) << hz;
    last = LowpassGainHF(hz);
  }
  // Cutoffs above the range count as 22000, and so does NaN, which leaves the sound open rather
  // than muffled.
  EXPECT_EQ(LowpassGainHF(1e9f), LowpassGainHF(22000));
  EXPECT_EQ(LowpassGainHF(NAN), LowpassGainHF(22000));
}

TEST(AudioMixerTest, GroupsCombineTheirAncestorsVolumeAndLowpass) {
  AudioMixer mixer;
  AudioMixerGroup* music = mixer.AddGroup("Music");
  // -6.0206 dB is a gain of 10^(-6.0206/20), about 0.5, so master and Music together give 0.5 *
  // 0.5 = 0.25. The high-frequency gains multiply along the path in the same way.
  mixer.master()->SetVolumeDb(-6.0206f);
  music->SetVolumeDb(-6.0206f);
  mixer.master()->SetLowpassCutoff(450);
  music->SetLowpassCutoff(2000);
  EXPECT_NEAR(music->EffectiveGain(), 0.25f, 1e-4);
  EXPECT_NEAR(music->EffectiveGainHF(), LowpassGainHF(450) * LowpassGainHF(2000), 1e-7);
  EXPECT_NEAR(mixer.master()->EffectiveGainHF(), LowpassGainHF(450), 1e-7);
  EXPECT_EQ(DecibelsToGain(-80), 0.0f);
  EXPECT_EQ(DecibelsToGain(0), 1.0f);
}

// A source keeps a handle, not a pointer: a destroyed mixer leaves it ungrouped.
TEST_F(AudioTest, ASourceOutlivingItsMixerPlaysUngrouped) {
  // The mixer is held by pointer so that it can be destroyed while the source is still playing.
  auto mixer = std::make_unique<AudioMixer>();
  AudioSource* s = Source();
  s->outputAudioMixerGroup = mixer->FindMatchingGroups("Master")[0];
  s->SetClip(Silence(1));
  s->Play();
  mixer.reset();
  EXPECT_FALSE(s->outputAudioMixerGroup);
  Frames(3);
  EXPECT_TRUE(s->isPlaying());
}

}  // namespace
}  // namespace audio_test
