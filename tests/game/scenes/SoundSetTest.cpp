// The game's sounds and music, measured on the rendered samples as a mixing engineer
// would: no clipping, no offset, silent edges on effects, one loudness across effects,
// music under them, seamless loops within the memory of one 96 s track, and the bank of
// landing sounds that skins pick from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSynth.h"
#include "engine/audio/ClipComposer.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/framework/AudioController.h"
#include "game/scenes/GameAudio.h"
#include "game/scenes/SoundSet.h"

using namespace engine;

namespace {

constexpr double kCeiling = 0.891;  // -1 dBFS

double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

struct Levels {
  double peak = 0, mean = 0, rms = 0, loudest50ms = 0;
};

// Levels of a clip; loudest50ms is the loudest RMS over `windowSeconds` (50 ms unless asked).
Levels Measure(const AudioClip& clip, double windowSeconds = 0.05) {
  const auto& d = clip.data();
  Levels l;
  const size_t window = size_t(clip.frequency() * windowSeconds);
  double sum = 0, sq = 0, win = 0, best = 0;
  for (size_t i = 0; i < d.size(); ++i) {
    const double v = d[i] / 32768.0;
    sum += v;
    sq += v * v;
    win += v * v;
    if (i >= window) win -= (d[i - window] / 32768.0) * (d[i - window] / 32768.0);
    best = std::max(best, win);
    l.peak = std::max(l.peak, std::abs(v));
  }
  const double n = double(std::max<size_t>(1, d.size()));
  l.mean = sum / n;
  l.rms = std::sqrt(sq / n);
  l.loudest50ms = std::sqrt(best / double(std::min(window, d.size())));
  return l;
}

// Loudest sample of the first or last `seconds`, as a fraction of full scale.
double EdgePeak(const AudioClip& clip, double seconds, bool atEnd) {
  const auto& d = clip.data();
  const size_t n = std::min(d.size(), size_t(seconds * clip.frequency()));
  int peak = 0;
  for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(int(d[atEnd ? d.size() - 1 - i : i])));
  return peak / 32768.0;
}

std::vector<AudioClipPtr> Effects() {
  std::vector<AudioClipPtr> clips;
  for (const SoundDef& d : game::SoundSetRecipes()) clips.push_back(AudioSynth::Sound(d));
  for (const std::string& style : game::LandingSoundStyles())
    for (const SoundDef& d : game::LandingSoundRecipes(style)) clips.push_back(AudioSynth::Sound(d));
  return clips;
}

TEST(SoundSetTest, EveryEffectIsCleanAndAtOneLoudness) {
  const std::vector<AudioClipPtr> clips = Effects();
  ASSERT_GE(clips.size(), 15u + 8u * 3u);
  std::set<std::string> names;
  double quietest = 1, loudest = 0;
  for (const AudioClipPtr& clip : clips) {
    ASSERT_TRUE(clip);
    SCOPED_TRACE(clip->name());
    EXPECT_TRUE(names.insert(clip->name()).second) << "two clips share a name (and a WAV file)";
    const Levels l = Measure(*clip);
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_LT(clip->length(), 3.0f);
    EXPECT_LE(l.peak, kCeiling);
    EXPECT_LT(std::abs(l.mean), 0.002) << "offset";
    // Starts and ends at silence, ramping in and out: no click either side.
    EXPECT_EQ(clip->data().front(), 0);
    EXPECT_EQ(clip->data().back(), 0);
    EXPECT_LT(EdgePeak(*clip, 0.001, false), 0.3 * l.peak);
    EXPECT_LT(EdgePeak(*clip, 0.002, true), 0.05 * l.peak);
    quietest = std::min(quietest, l.loudest50ms);
    loudest = std::max(loudest, l.loudest50ms);
  }
  // One family: the quietest effect (a button tick) within 6 dB of the loudest.
  EXPECT_LT(Db(loudest) - Db(quietest), 6.0);
  EXPECT_GT(Db(quietest), -22.0);
}

TEST(SoundSetTest, MusicLoopsAreSeamlessQuieterThanEffectsAndFitOneTrack) {
  const auto& recipes = game::MusicLoopRecipes();
  ASSERT_GE(recipes.size(), 3u);
  double quietestEffect = 1;
  for (const AudioClipPtr& e : Effects()) quietestEffect = std::min(quietestEffect, Measure(*e).loudest50ms);
  const double landing = Measure(*game::LandingSounds("thump").front()).loudest50ms;
  std::set<MusicMood> moods;
  for (const LoopDef& def : recipes) {
    moods.insert(def.mood);
    AudioClipPtr clip = AudioSynth::Loop(def);
    ASSERT_TRUE(clip);
    SCOPED_TRACE(clip->name());
    const auto& d = clip->data();
    const Levels l = Measure(*clip);
    // No more memory than the one 96 s, 22.05 kHz mono track the game used to keep.
    EXPECT_LE(d.size() * sizeof(int16_t), size_t(96 * 22050) * sizeof(int16_t));
    EXPECT_GT(clip->length(), 60.0f);
    EXPECT_LE(l.peak, kCeiling);
    EXPECT_LT(std::abs(l.mean), 0.001);
    // Under the effects: its loudest second at least 3 dB below the quietest effect (a
    // button tick), and on average 6 dB below the landings heard all through a run.
    EXPECT_LT(Db(Measure(*clip, 1.0).loudest50ms), Db(quietestEffect) - 3);
    EXPECT_LT(Db(l.rms), Db(landing) - 6);
    EXPECT_GT(Db(l.rms), -30.0);

    // The seam: the step from the last sample to the first is no bigger than the steps the
    // music takes just before and after it (a pad cut at the end and starting afresh from
    // silence stands out as a jump well above theirs in the calm loop), and the music plays
    // on through it (no gap of silence).
    const size_t near = size_t(clip->frequency() / 100);  // 10 ms
    int localStep = 1;
    for (size_t i = 1; i < near; ++i)
      localStep = std::max({localStep, std::abs(d[i] - d[i - 1]), std::abs(d[d.size() - i] - d[d.size() - 1 - i])});
    const int seamStep = std::abs(int(d.front()) - int(d.back()));
    EXPECT_LE(2 * seamStep, 3 * localStep) << "seam step " << seamStep << ", steps beside it up to " << localStep;
    // Nor does the start rise from silence under a sounding end, as notes would if what
    // rings past the end were dropped instead of carried round to the start.
    auto rms = [&](size_t from, size_t count) {
      double sum = 0;
      for (size_t i = from; i < from + count; ++i) sum += double(d[i]) * d[i];
      return std::sqrt(sum / double(count));
    };
    const size_t edge = size_t(clip->frequency() / 2000);  // 0.5 ms
    EXPECT_GE(rms(0, edge), 0.5 * rms(d.size() - edge, edge));
    EXPECT_GT(EdgePeak(*clip, 0.05, true), 0.01);
    EXPECT_GT(EdgePeak(*clip, 0.05, false), 0.01);
  }
  EXPECT_EQ(moods.size(), 3u) << "a calm, a driving and an intense loop";
}

// Every slot holds its own clip; the facade's clips keep only the sound card's copy once
// uploaded, while the default landing sound, shared with every scene's skins, stays whole.
TEST(SoundSetTest, EverySlotHoldsItsClip) {
  using S = AudioSettings::Sounds;
  const S s = game::MakeSoundSet();
  const std::pair<AudioClipPtr S::*, const char*> slots[] = {
      {&S::buttonSound, "button"},          {&S::jumpPlatformSound, "jump"},
      {&S::energyFieldSound, "energy_field"}, {&S::boosterSound, "booster"},
      {&S::invisiblePlatformSound, "invisible"}, {&S::powerUpPickUp, "power_up"},
      {&S::portalSound, "portal"},          {&S::gameOverSound, "game_over"},
      {&S::slamSound, "slam"},              {&S::fallSound, "fall"},
      {&S::coinAppearSound, "coin_appear"}, {&S::coinCollectSound, "coin_collect"},
      {&S::comboTierUpSound, "combo_tier_up"}, {&S::comboUltraSound, "combo_ultra"},
      {&S::comboLostSound, "combo_lost"}};
  for (const auto& [field, name] : slots) {
    const AudioClipPtr& clip = s.*field;
    ASSERT_TRUE(clip) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_GT(clip->samples(), 0) << name;
    EXPECT_TRUE(clip->keepsOnlyOnDevice()) << name;
  }
  ASSERT_TRUE(s.defaultHitSound);
  EXPECT_EQ(s.defaultHitSound, game::LandingSounds("thump").front());
  EXPECT_FALSE(s.defaultHitSound->keepsOnlyOnDevice());
}

// A set made ahead on a helper thread is the one the game gets: same samples as one made
// on the spot, taken once (the next call makes its own), and a preparation nobody used
// ends quietly.
TEST(SoundSetTest, ASetPreparedAheadIsTheOneTakenOnce) {
  const AudioSettings::Sounds direct = game::MakeSoundSet();
  AudioSettings::Sounds ahead, after;
  {
    game::SoundSetPreparation preparation;
    ahead = game::MakeSoundSet();
    after = game::MakeSoundSet();
  }
  ASSERT_TRUE(ahead.gameOverSound && after.gameOverSound);
  EXPECT_EQ(ahead.gameOverSound->data(), direct.gameOverSound->data());
  EXPECT_NE(ahead.gameOverSound, after.gameOverSound) << "the prepared set is handed out once";
  EXPECT_EQ(ahead.defaultHitSound, direct.defaultHitSound) << "landing takes come from the shared bank";
  { game::SoundSetPreparation unused; }
}

TEST(SoundSetTest, LandingStylesGiveVariedTakesMadeOnce) {
  for (const std::string& style : game::LandingSoundStyles()) {
    SCOPED_TRACE(style);
    const auto& takes = game::LandingSounds(style);
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_NE(takes[0]->data(), takes[1]->data());
    EXPECT_NE(takes[1]->data(), takes[2]->data());
    EXPECT_EQ(&game::LandingSounds(style), &takes) << "made once and shared by every skin";
  }
  LogCapture log;
  EXPECT_TRUE(game::LandingSounds("no-such-style").empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no-such-style"));
}

// The game's audio start: the sound set at once, and one loop drawn from the three composed
// on a worker, the only track in memory; a headless run composes none.
TEST(GameAudioTest, OneDrawnLoopIsComposedOffTheFrameAndIsTheOnlyTrackKept) {
  std::set<std::string> loopNames;
  for (const LoopDef& d : game::MusicLoopRecipes()) loopNames.insert(d.name);
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "windowed");
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(1.0 / 60.0);
    o.headless = headless;
    Runtime rt(std::move(o));
    game::EnsureGameAudio(nullptr);
    ASSERT_TRUE(AudioController::IsInitialised());
    EXPECT_TRUE(AudioController::GetSounds().comboUltraSound);
    EXPECT_EQ(ClipComposer::Current()->pending(), headless ? 0 : 1);
    ClipComposer::Current()->FinishAll();
    std::vector<AudioClipPtr> tracks;
    for (const AudioClipPtr& t : AudioController::MusicAudioClips())
      if (t) tracks.push_back(t);
    if (headless) {
      EXPECT_TRUE(tracks.empty());
      continue;
    }
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_TRUE(loopNames.count(tracks[0]->name())) << tracks[0]->name();
    EXPECT_TRUE(tracks[0]->keepsOnlyOnDevice());
  }
}

}  // namespace
