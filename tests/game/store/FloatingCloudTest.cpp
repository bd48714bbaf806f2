// The coin cloud: its timing in real time while the game's time stands still, the one
// arrival callback, the rising collect pitch, the target's pulse, a second cloud taking
// over, unknown and doubly registered kinds, and Clear.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/Tween.h"
#include "game/store/FloatingCloud.h"

using namespace engine;

namespace {

struct Played {
  const AudioClip* clip;
  float pitch;
};
std::vector<Played> g_played;

struct FloatingCloudTest : ::testing::Test {
  LogCapture log;
  Runtime rt;
  RectTransform* source = nullptr;
  RectTransform* target = nullptr;
  AudioClipPtr appear = AudioClip::Create("appear", std::vector<int16_t>(64), 1, 8000);
  AudioClipPtr collect = AudioClip::Create("collect", std::vector<int16_t>(64), 1, 8000);

  FloatingCloudTest() {
    GameObject::Create("services")->AddComponent<Tween>();
    Tween::Init(300, 10, 10, false);
    Canvas* canvas = UIFactory::CreateCanvas("canvas");
    source = RectOf(UIFactory::CreateObject("source", canvas->transform()));
    source->SetAnchoredPosition({-300, -100});
    target = RectOf(UIFactory::CreateObject("target", canvas->transform()));
    target->SetAnchoredPosition({400, 250});
    g_played.clear();
    FloatingCloud::playSound = [](const AudioClipPtr& clip, float, float pitch) {
      g_played.push_back({clip.get(), pitch});
    };
    FloatingCloud::RegisterCase(FloatingCloudSettings("Coins", Sprite::FromIcon(Icon::Coin), {100, 100})
                                    .SetAudio(appear, collect));
    Time::SetTimeScale(0);  // the game stands still, as on a paused or slowed screen
  }
  ~FloatingCloudTest() override {
    FloatingCloud::Clear();
    FloatingCloud::playSound = nullptr;
  }

  static Pool& Elements(const char* kind = "Coins") {
    return *FloatingCloud::FindCase(FloatingCloud::StringToHash(kind))->pool;
  }
  static int Flying(const char* kind = "Coins") {
    int n = 0;
    for (auto& h : Elements(kind).pooledObjects)
      if (h && h->activeSelf()) ++n;
    return n;
  }
  // Steps frames until the condition holds, at most `seconds` of real time; the time at the end.
  template <class F> float RunUntil(F done, float seconds) {
    const double start = Time::unscaledTime();
    while (!done() && Time::unscaledTime() - start < seconds) rt.Frame();
    return float(Time::unscaledTime() - start);
  }
};

TEST_F(FloatingCloudTest, FifteenCoinsCallBackOnceAtTheFirstArrivalAndFinishAfterTheLast) {
  int callbacks = 0;
  float firstArrival = -1;
  const double start = Time::unscaledTime();
  FloatingCloud::SpawnCurrency("Coins", source, target, 15, "", [&] {
    ++callbacks;
    firstArrival = float(Time::unscaledTime() - start);
    EXPECT_EQ(g_played.size(), 1u) << "the call comes before the first tick";
  });
  ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
  EXPECT_EQ(Flying(), 15);
  ASSERT_EQ(g_played.size(), 1u);
  EXPECT_EQ(g_played[0].clip, appear.get());
  EXPECT_FLOAT_EQ(g_played[0].pitch, 1.0f);

  // Every element starts on the source, transparent, under the target.
  for (auto& h : Elements().pooledObjects) {
    EXPECT_EQ(h->transform()->parent(), target);
    EXPECT_NEAR(Vector3::Distance(h->transform()->position(), source->position()), 0, 1e-3f);
    EXPECT_EQ(h->GetComponent<Image>()->color.a, 0.0f);
  }
  rt.RunFrames(15);  // 0.25 s: faded in, bursting out
  for (auto& h : Elements().pooledObjects) EXPECT_EQ(h->GetComponent<Image>()->color.a, 1.0f);

  RunUntil([] { return FloatingCloud::ActiveClouds().empty(); }, 3.0f);
  const float took = float(Time::unscaledTime() - start);
  EXPECT_EQ(callbacks, 1);
  // Burst 0.6-0.8 s, a 0.1 s pause, 0.5 s into the counter (give or take a frame each).
  EXPECT_GE(firstArrival, 1.2f);
  EXPECT_LE(firstArrival, 1.45f);
  EXPECT_GT(took, firstArrival);
  EXPECT_LE(took, 1.5f);
  EXPECT_EQ(Flying(), 0) << "every element went back to the pool";

  ASSERT_EQ(g_played.size(), 16u);
  for (int i = 1; i <= 15; ++i) {
    EXPECT_EQ(g_played[i].clip, collect.get());
    EXPECT_NEAR(g_played[i].pitch, 0.9f + 0.01f * float(i - 1), 1e-4f) << i;
  }
  // The target pulsed with the arrivals and comes back to its size.
  rt.RunFrames(20);
  EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(FloatingCloudTest, ASecondCloudOfAKindTakesOverFromOneInFlight) {
  for (bool oneLanded : {false, true}) {
    SCOPED_TRACE(oneLanded ? "after the first cloud's first arrival" : "while the first cloud bursts out");
    int first = 0, second = 0;
    FloatingCloud::SpawnCurrency("Coins", source, target, 15, "", [&] { ++first; });
    if (oneLanded) {
      RunUntil([&] { return first > 0; }, 3.0f);
      rt.RunFrames(2);  // the target is pulsing
      ASSERT_EQ(FloatingCloud::ActiveClouds().size(), 1u) << "still flying";
      ASSERT_GT(target->localScale().x, 1.0f);
    } else {
      rt.RunFrames(30);
    }
    FloatingCloud::SpawnCurrency("Coins", source, target, 4, "", [&] { ++second; });
    EXPECT_EQ(Flying(), 4) << "the first cloud's elements vanished at once";
    EXPECT_FLOAT_EQ(target->localScale().x, 1.0f) << "no pulse of the first cloud is left half done";
    EXPECT_EQ(FloatingCloud::ActiveClouds().size(), 1u);
    RunUntil([] { return FloatingCloud::ActiveClouds().empty(); }, 3.0f);
    EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());
    EXPECT_EQ(first, oneLanded ? 1 : 0) << "called only if one of its coins had landed";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Elements().pooledObjects.size(), 15u) << "elements are reused, not made again";
    rt.RunFrames(30);
  }
}

TEST_F(FloatingCloudTest, UnknownAndDoublyRegisteredKindsAreLogged) {
  int called = 0;
  FloatingCloud::SpawnCurrency("Gems", source, target, 15, "", [&] { ++called; });
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Cloud with hash " + std::to_string(FloatingCloud::StringToHash("Gems")) +
                               " isn't registered!"));
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());

  // The component's own list is registered when the pages are set up; a kind already
  // known keeps its first registration (its sounds play, not the second one's).
  auto* cloud = GameObject::Create("cloud")->AddComponent<FloatingCloud>();
  FloatingCloud::Data gems, coins;
  gems.name = "Gems";
  gems.prefab = FloatingCloudSettings("Gems", Sprite::FromIcon(Icon::Star), {10, 10}).prefab;
  coins.name = "Coins";
  cloud->floatingCloudCases.push_back(std::move(gems));
  cloud->floatingCloudCases.push_back(std::move(coins));
  cloud->Initialise();
  EXPECT_EQ(FloatingCloud::floatingCloud, cloud);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Cloud Coins already registered!"));
  FloatingCloud::SpawnCurrency("Gems", source, target, 2, "", [&] { ++called; });
  EXPECT_EQ(Flying("Gems"), 2);
  EXPECT_EQ(Elements("Gems").Name(), "FloatingCloud_Gems");
  FloatingCloud::SpawnCurrency("Coins", source, target, 1, "", [] {});
  RunUntil([] { return FloatingCloud::ActiveClouds().empty(); }, 3.0f);
  EXPECT_EQ(called, 1) << "the gems landed; the unknown kind never called back";
  ASSERT_EQ(g_played.size(), 2u);
  EXPECT_EQ(g_played[1].clip, collect.get());
}

TEST_F(FloatingCloudTest, AKindWithoutSoundsFliesSilentlyAndClearForgetsEverything) {
  FloatingCloud::RegisterCase(FloatingCloudSettings("Quiet", Sprite::FromIcon(Icon::Star), {50, 50}));
  int called = 0;
  FloatingCloud::SpawnCurrency("Quiet", source, target, 3, "", [&] { ++called; });
  RunUntil([] { return FloatingCloud::ActiveClouds().empty(); }, 3.0f);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(g_played.empty());
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);

  // Cleared mid-flight (the canvas goes): nothing runs on, nothing is known any more.
  FloatingCloud::SpawnCurrency("Coins", source, target, 5, "", [&] { ++called; });
  std::vector<Handle<GameObject>> elements(Elements().pooledObjects.begin(), Elements().pooledObjects.end());
  rt.RunFrames(30);
  FloatingCloud::Clear();
  EXPECT_TRUE(FloatingCloud::ActiveClouds().empty());
  EXPECT_EQ(FloatingCloud::FindCase(FloatingCloud::StringToHash("Coins")), nullptr);
  rt.RunFrames(120);
  EXPECT_EQ(called, 1);
  for (auto& h : elements) EXPECT_FALSE(h) << "the pool's elements were destroyed";
}

}  // namespace
