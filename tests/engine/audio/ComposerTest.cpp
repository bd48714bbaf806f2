// ClipComposer: clips made on worker threads reach the main thread through the frame's
// poll, and a runtime that ends first cancels and waits for its workers. Built with
// ThreadSanitizer, these cases also check the hand-off is race-free.
#include <chrono>
#include <thread>

#include "engine/audio/ClipComposer.h"
#include "tests/engine/audio/AudioFixture.h"

namespace audio_test {
namespace {

using namespace std::chrono_literals;

struct ComposerTest : AudioTest {
  /// Runs frames until `pred` holds or about two seconds have passed.
  template <class Pred>
  bool FramesUntil(Pred pred) {
    for (int i = 0; i < 400 && !pred(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(5ms);
    }
    return pred();
  }
};

TEST_F(ComposerTest, ClipsMadeOnWorkersAreHandedOverOnTheMainThreadByTheFramePoll) {
  ClipComposer& composer = *ClipComposer::Current();
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id recipeThread, doneThread;
  std::atomic<bool> release{false};
  std::vector<AudioClipPtr> got;
  composer.Compose(
      [&](const std::atomic<bool>&) {
        recipeThread = std::this_thread::get_id();
        while (!release.load()) std::this_thread::sleep_for(1ms);
        return AudioSynth::Tone(ToneDef{});
      },
      [&](AudioClipPtr clip) {
        doneThread = std::this_thread::get_id();
        got.push_back(std::move(clip));
      });
  composer.Compose([](const std::atomic<bool>&) { return AudioClipPtr(); },
                   [&](AudioClipPtr clip) { got.push_back(std::move(clip)); });

  // The empty recipe finishes first; the other is held until released.
  ASSERT_TRUE(FramesUntil([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0], nullptr);
  EXPECT_EQ(composer.pending(), 1);
  Frames(3);
  EXPECT_EQ(got.size(), 1u);  // nothing before the recipe is done

  release = true;
  ASSERT_TRUE(FramesUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(composer.pending(), 0);
  EXPECT_NE(recipeThread, mainThread);
  EXPECT_EQ(doneThread, mainThread);
  ASSERT_NE(got[1], nullptr);
  EXPECT_EQ(got[1]->data(), AudioSynth::Tone(ToneDef{})->data());  // the same clip as made here
}

TEST_F(ComposerTest, FinishAllWaitsAndADoneMayComposeAgain) {
  ClipComposer& composer = *ClipComposer::Current();
  int handed = 0;
  const auto tone = [](const std::atomic<bool>&) { return AudioSynth::Tone(ToneDef{}); };
  composer.Compose(tone, [&](AudioClipPtr clip) {
    EXPECT_NE(clip, nullptr);
    ++handed;
    ClipComposer::Current()->Compose(tone, [&](AudioClipPtr) { ++handed; });
  });
  composer.FinishAll();
  EXPECT_EQ(handed, 2);
  EXPECT_EQ(composer.pending(), 0);
}

TEST_F(ComposerTest, AnEndingRuntimeCancelsItsWorkersAndNeverHandsTheirClipsOver) {
  std::atomic<bool> sawCancel{false};
  bool handed = false;
  ClipComposer::Current()->Compose(
      [&](const std::atomic<bool>& cancelled) {
        while (!cancelled.load()) std::this_thread::sleep_for(1ms);
        sawCancel = true;
        return AudioClipPtr();
      },
      [&](AudioClipPtr) { handed = true; });
  Frames(2);
  runtime.reset();  // must not hang: the recipe stops when asked
  EXPECT_TRUE(sawCancel);
  EXPECT_FALSE(handed);
}

TEST_F(ComposerTest, MusicStopsComposingWhenCancelled) {
  MusicDef def;
  def.duration = 20;
  std::atomic<bool> cancelled{true};
  EXPECT_EQ(AudioSynth::Music(def, &cancelled), nullptr);
  cancelled = false;
  AudioClipPtr clip = AudioSynth::Music(def, &cancelled);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 20 * 44100);
}

}  // namespace
}  // namespace audio_test
