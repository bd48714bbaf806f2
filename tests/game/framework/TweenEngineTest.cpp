// Tween engine: list passes, growth, deferred kills and compaction, delays and time
// scale, completion, delayed and next-frame calls, collections, and the frame moments
// at which each list runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenCaseBasics.h"
#include "game/framework/TweenExtensions.h"
#include "tests/game/framework/TweenFixture.h"

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;
using engine::Time;
using engine::Vector3;
using tweentest::TweenFixture;

namespace {

// A case that runs until killed and counts its callbacks.
TweenCase* Idle(int* completions = nullptr, TweenType list = TweenType::Update) {
  return Tween::DelayedCall(1000.0f, [completions] {
    if (completions) ++*completions;
  }, false, list);
}

using TweenEngineTest = TweenFixture;

TEST_F(TweenEngineTest, FullListsGrowByFiftyWithTheWarningWhateverTheLogSwitch) {
  LogCapture log;
  for (int i = 0; i < 300; ++i) Idle();
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  Idle();
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweens.size(), 350u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Tween]: The amount of the tweens (update) was adjusted. Current size - "
                           "350. Change the default amount to prevent performance leak!"));
  // The late list starts with no slots: its first case grows it to 50.
  Idle(nullptr, TweenType::LateUpdate);
  EXPECT_EQ(Tween::GetList(TweenType::LateUpdate).tweens.size(), 50u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Tween]: The amount of the tweens (late) was adjusted. Current size - "
                           "50. Change the default amount to prevent performance leak!"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(TweenEngineTest, ZeroDurationCompletesInTheFirstPassWithItsFinalValue) {
  auto* go = GameObject::Create("box");
  int done = 0;
  DOScale(go->transform(), 3.0f, 0.0f)->OnComplete([&] { ++done; });
  Pass(0.0f);  // even a zero step: no division by zero, no NaN
  EXPECT_EQ(go->transform()->localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenEngineTest, DelayIsCountedInWholeStepsAndTheRemainderIsDropped) {
  std::vector<float> values;
  TweenCase* c = Tween::DoFloat(0.0f, 1.0f, 1.0f, [&](float v) { values.push_back(v); }, 0.5f);
  // 0.2 s steps: 0.2, 0.4, 0.6 s of delay waited, nothing moves.
  for (int i = 0; i < 3; ++i) Pass(0.2f);
  EXPECT_TRUE(values.empty());
  EXPECT_NEAR(c->currentDelay, 0.6f, 1e-6f);
  Pass(0.2f);  // the fourth pass moves by a whole step: the extra 0.1 s is not carried
  ASSERT_EQ(values.size(), 1u);
  EXPECT_NEAR(values[0], 0.2f, 1e-6f);
}

TEST_F(TweenEngineTest, TimeScaleZeroHoldsScaledCasesButNotUnscaledOnes) {
  int scaledCalls = 0, unscaledCalls = 0;
  TweenCase* scaled = Tween::DoFloat(0, 1, 1.0f, [&](float) { ++scaledCalls; }, 0.1f);
  TweenCase* unscaled = Tween::DoFloat(0, 1, 1.0f, [&](float) { ++unscaledCalls; }, 0.0f, true);
  Time::SetTimeScale(0.0f);
  rt.RunFrames(10);
  EXPECT_EQ(scaledCalls, 0);
  EXPECT_EQ(scaled->currentDelay, 0.0f);  // the delay does not run down either
  EXPECT_EQ(unscaledCalls, 10);
  EXPECT_NEAR(unscaled->state, 10.0f / 60.0f, 1e-4f);
  Time::SetTimeScale(1.0f);
  rt.RunFrames(10);
  EXPECT_GT(scaledCalls, 0);
}

TEST_F(TweenEngineTest, CompleteOnAPausedCaseFinishesAtTheNextPassAndCallsBackOnce) {
  auto* go = GameObject::Create("box");
  int done = 0;
  TweenCaseRef c = DOScale(go->transform(), 2.0f, 5.0f)->OnComplete([&] { ++done; });
  c->Pause();
  Pass(1.0f);
  EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
  c->Complete();
  EXPECT_FALSE(c->isPaused);
  EXPECT_EQ(done, 0);  // acted on only inside a pass
  Pass(0.1f);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(done, 1);
  Pass(0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(c->activeId, -1);  // removed at the end of the completing pass
  EXPECT_FALSE(KillActive(c));
}

TEST_F(TweenEngineTest, CompletingDuringTheDelayStillAppliesTheFinalValue) {
  auto* go = GameObject::Create("box");
  int done = 0;
  DOMove(go->transform(), Vector3(4, 0, 0), 1.0f, 10.0f)->OnComplete([&] { ++done; })->Complete();
  Pass(0.1f);
  EXPECT_EQ(go->transform()->position(), Vector3(4, 0, 0));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenEngineTest, ADestroyedTargetKillsItsCaseWithoutFinalValueOrCallbacks) {
  auto* go = GameObject::Create("box");
  auto* other = GameObject::Create("other");
  int done = 0;
  TweenCaseRef c = DOScale(go->transform(), 2.0f, 0.05f)->OnComplete([&] { ++done; });
  TweenCaseRef d = DOScale(other->transform(), 2.0f, 1.0f);
  GameObject::Destroy(go);
  rt.Frame();  // the object goes at the end of this frame
  rt.Frame();
  rt.Frame();
  EXPECT_FALSE(c->isActive);
  EXPECT_EQ(c->activeId, -1);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(d->isActive);  // other cases go on
}

TEST_F(TweenEngineTest, KillsAreDeferredAndCompactionKeepsOrderAndIds) {
  std::vector<TweenCaseRef> cases;
  for (int i = 0; i < 10; ++i) cases.emplace_back(Idle());
  // Killed from inside the pass, by the first case's own step.
  TweenCaseRef killer = Tween::DoFloat(0, 1, 100.0f, [&](float) {
    for (int slot : {2, 5, 7}) cases[static_cast<size_t>(slot)]->Kill();
  });
  Pass(0.1f);
  const TweenList& list = Tween::GetList(TweenType::Update);
  EXPECT_EQ(list.tweensCount, 8);  // 11 started, 3 removed at the end of the pass
  EXPECT_EQ(list.reorganizeFromID, 2);
  EXPECT_TRUE(list.requiresActiveReorganization);
  EXPECT_EQ(list.tweens[2].get(), nullptr);
  killer->Kill();  // slot 10: the top slot
  Pass(0.1f);      // compacts first: the eight live cases move down, in order
  // Before the next pass compaction runs again; check the final layout.
  Pass(0.1f);
  std::vector<int> expected = {0, 1, 3, 4, 6, 8, 9};
  EXPECT_EQ(list.tweensCount, 7);
  EXPECT_EQ(list.maxActiveLookupID, 6);
  for (int slot = 0; slot < 7; ++slot) {
    EXPECT_EQ(list.tweens[static_cast<size_t>(slot)].get(),
              cases[static_cast<size_t>(expected[static_cast<size_t>(slot)])].get());
    EXPECT_EQ(cases[static_cast<size_t>(expected[static_cast<size_t>(slot)])]->activeId, slot);
  }
  for (int slot : {2, 5, 7}) EXPECT_EQ(cases[static_cast<size_t>(slot)]->activeId, -1);
}

TEST_F(TweenEngineTest, AStartCompactsAPendingListBeforeTakingTheNextSlot) {
  std::vector<TweenCaseRef> cases;
  for (int i = 0; i < 4; ++i) cases.emplace_back(Idle());
  cases[1]->Kill();
  Pass(0.1f);
  TweenCaseRef fresh = Idle();
  EXPECT_EQ(cases[2]->activeId, 1);
  EXPECT_EQ(cases[3]->activeId, 2);
  EXPECT_EQ(fresh->activeId, 3);
  EXPECT_FALSE(Tween::GetList(TweenType::Update).requiresActiveReorganization);
}

TEST_F(TweenEngineTest, CallbacksMayStartKillAndCompleteCasesDuringThePass) {
  std::vector<std::string> journal;
  TweenCaseRef earlier = Tween::DoFloat(0, 1, 100.0f, nullptr)->OnComplete([&] {
    journal.push_back("earlier");
  });
  TweenCaseRef later, victim, started;
  Tween::DoFloat(0, 1, 0.0f, nullptr)->OnComplete([&] {
    journal.push_back("first");
    victim->Kill();
    later->Complete();
    earlier->Complete();  // its slot was already passed: next pass
    started = Tween::DoFloat(0, 1, 0.0f, nullptr)->OnComplete([&] { journal.push_back("started"); });
  });
  victim = Tween::DoFloat(0, 1, 0.0f, nullptr)->OnComplete([&] { journal.push_back("victim"); });
  later = Tween::DoFloat(0, 1, 100.0f, nullptr)->OnComplete([&] { journal.push_back("later"); });
  Pass(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "later", "started"}));
  Pass(0.1f);
  EXPECT_EQ(journal, (std::vector<std::string>{"first", "later", "started", "earlier"}));
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 0);
}

TEST_F(TweenEngineTest, StartingTwiceOrKillingAnUnstartedCaseLeavesTheListsIntact) {
  TweenCaseRef loose(new TweenCaseDefault());
  loose->Kill();  // never started: nothing to remove later
  TweenCaseRef c = Tween::DoFloat(0, 1, 1.0f, nullptr);
  c->StartTween();
  c->SetType(TweenType::LateUpdate)->StartTween();  // already running in the frame list
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 1);
  EXPECT_EQ(Tween::GetList(TweenType::LateUpdate).tweensCount, 0);
  c->Kill();
  Pass(0.1f);
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 0);
  EXPECT_EQ(c->activeId, -1);
}

TEST_F(TweenEngineTest, AMissingTargetGivesACaseThatEndsAtItsFirstPass) {
  LogCapture log;
  int done = 0;
  TweenCaseRef c = DOScale(nullptr, 2.0f, 0.0f)->SetEasing(Ease::Type::BackOut)->OnComplete([&] { ++done; });
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "DOScale has no target"));
  Pass(0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(c->activeId, -1);
}

TEST_F(TweenEngineTest, PauseResumeAndRemoveActOnOneListOnly) {
  int a = 0, b = 0;
  Tween::DoFloat(0, 1, 1.0f, [&](float) { ++a; });
  TweenCaseRef fixed = Tween::DoFloat(0, 1, 1.0f, [&](float) { ++b; }, 0, false, TweenType::FixedUpdate);
  Tween::Pause(TweenType::Update);
  Pass(0.1f);
  Pass(0.1f, TweenType::FixedUpdate);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  Tween::Resume(TweenType::Update);
  Pass(0.1f);
  EXPECT_EQ(a, 1);
  Tween::Remove(TweenType::FixedUpdate);
  EXPECT_FALSE(fixed->isActive);
  Pass(0.1f, TweenType::FixedUpdate);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(Tween::GetList(TweenType::FixedUpdate).tweensCount, 0);
}

TEST_F(TweenEngineTest, DelayedCallRunsOnCompletionOrAtOnceWithoutDelay) {
  int calls = 0;
  EXPECT_EQ(Tween::DelayedCall(0.0f, [&] { ++calls; }), nullptr);
  EXPECT_EQ(calls, 1);  // before DelayedCall returned
  EXPECT_EQ(Tween::DelayedCall(-1.0f, nullptr), nullptr);

  TweenCase* c = Tween::DelayedCall(0.3f, [&] { ++calls; });
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->duration, 0.3f);
  Pass(0.2f);
  EXPECT_EQ(calls, 1);
  Pass(0.2f);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenEngineTest, NextFrameRunsInTheNextPassOfItsListAndWaitsOutTimeScaleZero) {
  int update = 0, fixed = 0, twoLater = 0;
  Tween::NextFrame([&] { ++update; });
  Tween::NextFrame([&] { ++twoLater; }, 2);
  Tween::NextFrame([&] { ++fixed; }, 1, false, TweenType::FixedUpdate);
  Pass(0.1f);
  EXPECT_EQ(update, 1);
  EXPECT_EQ(twoLater, 0);
  EXPECT_EQ(fixed, 0);
  Pass(0.1f);
  EXPECT_EQ(twoLater, 1);
  Pass(0.02f, TweenType::FixedUpdate);
  EXPECT_EQ(fixed, 1);

  // Made inside a pass, it runs in the following one, not the same one.
  int nested = 0;
  Tween::NextFrame([&] { Tween::NextFrame([&] { ++nested; }); });
  Pass(0.1f);
  EXPECT_EQ(nested, 0);
  Pass(0.1f);
  EXPECT_EQ(nested, 1);

  int scaled = 0, unscaled = 0;
  Tween::NextFrame([&] { ++scaled; });
  Tween::NextFrame([&] { ++unscaled; }, 1, true);
  Time::SetTimeScale(0.0f);
  rt.RunFrames(3);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  Time::SetTimeScale(1.0f);
  rt.Frame();
  EXPECT_EQ(scaled, 1);
}

TEST_F(TweenEngineTest, PushScaleRunsTwoStagesWithTheirOwnEasing) {
  auto* go = GameObject::Create("box");
  engine::Transform* t = go->transform();
  DOPushScale(t, Vector3(2, 2, 2), Vector3(4, 4, 4), 0.1f, 0.2f);
  Pass(0.05f);
  EXPECT_NEAR(t->localScale().x, 1.5f, 1e-5f);  // half of the first stage
  Pass(0.05f);
  EXPECT_NEAR(t->localScale().x, 2.0f, 1e-5f);  // 0.1 s: exactly on the first scale
  Pass(0.1f);
  EXPECT_NEAR(t->localScale().x, 3.0f, 1e-5f);  // half of the second stage
  Pass(0.11f);
  EXPECT_EQ(t->localScale(), Vector3(4, 4, 4));

  // A first stage of no length: the scale jumps to (about) the first scale at once and
  // the second stage fills the duration, with its own easing.
  auto* other = GameObject::Create("other");
  DOPushScale(other->transform(), 2.0f, 4.0f, 0.0f, 1.0f, Ease::Type::Linear, Ease::Type::QuadIn);
  Pass(0.01f);
  EXPECT_NEAR(other->transform()->localScale().x, 2.0f, 1e-3f);
  Pass(0.49f);
  EXPECT_NEAR(other->transform()->localScale().x, 2.0f + 2.0f * 0.25f, 1e-4f);
}

TEST_F(TweenEngineTest, BackOutAndElasticScalesOvershootTheirResult) {
  for (Ease::Type e : {Ease::Type::BackOut, Ease::Type::ElasticOut}) {
    auto* go = GameObject::Create("box");
    go->transform()->SetLocalScale(Vector3::zero());
    DOScale(go->transform(), 1.0f, 1.0f)->SetEasing(e);
    float peak = 0;
    for (int i = 0; i < 20; ++i) {
      Pass(0.05f);
      peak = std::max(peak, go->transform()->localScale().x);
    }
    EXPECT_GT(peak, 1.01f) << static_cast<int>(e);
    EXPECT_EQ(go->transform()->localScale(), Vector3(1, 1, 1));
  }
}

TEST_F(TweenEngineTest, ValueCasesCaptureTheStartWhenMadeAndEaseWithoutClamping) {
  auto* go = GameObject::Create("box");
  engine::Transform* t = go->transform();
  t->SetPosition(Vector3(0, 1, 0));
  DOMoveY(t, 5.0f, 1.0f, 0.5f)->SetEasing(Ease::Type::BackIn);
  t->SetPosition(Vector3(7, 1, 3));  // x and z changed during the delay are kept
  Pass(0.5f);
  Pass(0.5f);
  float eased = Ease::Interpolate(0.5f, Ease::Type::BackIn);  // negative: below the start
  EXPECT_NEAR(t->position().y, 1.0f + 4.0f * eased, 1e-5f);
  EXPECT_LT(t->position().y, 1.0f);
  EXPECT_EQ(t->position().x, 7.0f);
  EXPECT_EQ(t->position().z, 3.0f);

  // Local rotation: component-wise interpolation, normalised.
  auto* spin = GameObject::Create("spin");
  engine::Quaternion target = engine::Quaternion::Euler(0, 0, 90);
  DOLocalRotate(spin->transform(), target, 1.0f);
  Pass(0.5f);
  // Halfway between identity and 90 degrees about z, normalised: 45 degrees.
  EXPECT_NEAR(spin->transform()->localEulerAngles().z, 45.0f, 0.05f);
  Pass(0.5f);
  EXPECT_EQ(spin->transform()->localRotation(), target);
}

// Stand-ins for a volume control and a layout element: the volume and preferred-height
// operations also take any component with these members.
struct FakeSource : engine::Component {
  float volume = 1;
  float GetVolume() const { return volume; }
  void SetVolume(float v) { volume = v; }
};
struct FakeLayout : engine::Component {
  float preferredHeight = 10;
};

TEST_F(TweenEngineTest, VolumeAndPreferredHeightRampTheirTargets) {
  GameObject* go = GameObject::Create("speaker");
  auto* source = go->AddComponent<FakeSource>();
  auto* layout = go->AddComponent<FakeLayout>();
  auto* speaker = go->AddComponent<engine::AudioSource>();
  DOVolume(source, 0.0f, 1.0f);
  DOVolume(speaker, 0.25f, 1.0f)->SetEasing(Ease::Type::QuadIn);
  DOPreferredHeight(layout, 30.0f, 2.0f);
  Pass(0.5f);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
  EXPECT_FLOAT_EQ(speaker->volume, 1.0f - 0.75f * 0.25f);
  EXPECT_FLOAT_EQ(layout->preferredHeight, 15.0f);
  GameObject::Destroy(layout);  // the component alone goes: its case ends, the other runs on
  rt.Frame();
  Pass(0.5f);
  EXPECT_FLOAT_EQ(source->volume, 0.0f);
  EXPECT_FLOAT_EQ(speaker->volume, 0.25f);
  EXPECT_EQ(Tween::GetList(TweenType::Update).tweensCount, 0);
}

TEST_F(TweenEngineTest, CollectionCompletesOnceWhenAllItsCasesHave) {
  int done = 0;
  TweenCaseCollectionRef all = Tween::BeginTweenCaseCollection();
  Tween::DoFloat(0, 1, 0.25f, nullptr);
  Tween::DoFloat(0, 1, 0.5f, nullptr);
  Tween::DoFloat(0, 1, 0.75f, nullptr);
  Tween::EndTweenCaseCollection();
  Tween::DoFloat(0, 1, 5.0f, nullptr);  // after End: not part of it
  all->OnComplete([&] { ++done; });
  EXPECT_EQ(all->tweensCount, 3);
  for (int i = 0; i < 2; ++i) Pass(0.25f);
  EXPECT_EQ(done, 0);
  EXPECT_FALSE(all->IsComplete());
  Pass(0.25f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(all->IsComplete());
  EXPECT_EQ(Tween::activeTweenCaseCollection(), nullptr);

  // One killed case: the callback never comes and the collection never completes.
  int never = 0;
  TweenCaseCollectionRef some = Tween::BeginTweenCaseCollection();
  TweenCase* a = Tween::DoFloat(0, 1, 0.1f, nullptr);
  Tween::DoFloat(0, 1, 0.1f, nullptr);
  Tween::EndTweenCaseCollection();
  *some + Tween::DoFloat(0, 1, 0.1f, nullptr);
  some->OnComplete([&] { ++never; });
  a->Kill();
  for (int i = 0; i < 5; ++i) Pass(0.1f);
  EXPECT_EQ(some->tweensCount, 3);
  EXPECT_EQ(some->completedTweensCount, 2);
  EXPECT_EQ(never, 0);
  EXPECT_FALSE(some->IsComplete());
}

TEST_F(TweenEngineTest, CollectionCompleteAndKillReachEveryCase) {
  auto* go = GameObject::Create("box");
  TweenCaseCollectionRef c = Tween::BeginTweenCaseCollection();
  DOScale(go->transform(), 2.0f, 10.0f);
  DOMove(go->transform(), Vector3(1, 2, 3), 10.0f);
  Tween::EndTweenCaseCollection();
  int done = 0;
  c->OnComplete([&] { ++done; });
  c->Complete();
  Pass(0.01f);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
  EXPECT_EQ(done, 1);

  TweenCaseCollectionRef k = Tween::BeginTweenCaseCollection();
  DOScale(go->transform(), 5.0f, 10.0f);
  Tween::EndTweenCaseCollection();
  k->Kill();
  Pass(0.01f);
  EXPECT_EQ(go->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(k->TweenCases()[0]->isActive);
}

// Writes its frame calls into a journal, next to the tween lists' callbacks.
struct PhaseProbe : engine::Component {
  std::vector<std::string>* journal = nullptr;
  void Update() override { journal->push_back("Update"); }
  void LateUpdate() override { journal->push_back("LateUpdate"); }
};

TEST_F(TweenEngineTest, ListsRunAtTheirFrameMoments) {
  LogCapture quiet;  // the late list grows from 0 slots
  std::vector<std::string> journal;
  GameObject::Create("probe")->AddComponent<PhaseProbe>()->journal = &journal;
  rt.Frame();  // Start
  journal.clear();
  Tween::NextFrame([&] { journal.push_back("frame tweens"); });
  Tween::NextFrame([&] { journal.push_back("late tweens"); }, 1, false, TweenType::LateUpdate);
  rt.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"Update", "frame tweens", "LateUpdate", "late tweens"}));

  // The physics-step list passes once per fixed step, with the fixed step time.
  int before = Tween::fixedFramesCount();
  int frames = Tween::updateFramesCount();
  TweenCaseRef fixedCase = Tween::DoFloat(0, 1, 1.0f, nullptr, 0, false, TweenType::FixedUpdate);
  rt.RunFrames(60);  // one second at 60 Hz: 50 steps of 0.02 s
  EXPECT_EQ(Tween::fixedFramesCount() - before, 50);
  EXPECT_EQ(Tween::updateFramesCount() - frames, 60);
  EXPECT_NEAR(fixedCase->state, 1.0f, 1e-4f);
}

}  // namespace
