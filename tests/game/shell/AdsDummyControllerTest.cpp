// Placeholder ads: the rewarded video pays only when it runs to its end (on real time),
// every close runs its callback once, a full-screen ad takes all taps and keys from what
// lies beneath, and the banner sits at its edge inside the safe area across scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/shell/AdsDummyController.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using testutil::Stepped;

// The screen point (pixels, y down) at the centre of a widget.
Vector2 ScreenPointOf(Component* c) {
  const Vector3 w = static_cast<RectTransform*>(c->transform())->worldCenter();
  return {w.x, float(Screen::height()) - w.y};
}

// Game code beneath the ads: what reaches it of the pointer and the keys.
struct InputProbe : Component {
  int pointerDowns = 0, enters = 0, backs = 0;
  void Update() override {
    if (Input::GetPointerDown()) ++pointerDowns;
    if (Input::GetKeyDown(Key::Enter)) ++enters;
    if (Input::GetBackKeyDown()) ++backs;
  }
};

class AdsDummy : public ::testing::Test {
 protected:
  AdsDummy() : rt(Stepped()) {
    SceneManager::ClearRegistry();
    SceneManager::Register("First", [] {});
    SceneManager::Register("Second", [] {});
    SceneManager::LoadScene("First");
    rt.Frame();
    AdsDummyController::RegisterTemplate();
    GameObject* copy = Instantiate(Templates::Get("AdsDummyCanvas"));
    ads = copy ? copy->GetComponent<AdsDummyController>() : nullptr;
  }
  ~AdsDummy() override {
    Time::SetTimeScale(1);
    Screen::SetSafeArea({});
    SceneManager::ClearRegistry();
  }

  void RunSeconds(double s) { rt.RunFrames(int(s / kFrame + 0.5)); }

  void ShowVideo() {
    ads->ShowRewardedVideo([this] { ++rewarded; }, [this] {
      ++closed;
      rewardedWhenClosed = rewarded;
    });
  }

  // A tap on a widget through the UI, as a player's finger.
  void Tap(Component* c) {
    rt.Frame();  // laid out where it is shown
    Input::FeedTap(ScreenPointOf(c));
    rt.Frame();
  }

  Runtime rt;
  AdsDummyController* ads = nullptr;
  int rewarded = 0, closed = 0, rewardedWhenClosed = -1;
};

TEST_F(AdsDummy, VideoClosedEarlyNeverPaysAndClosesOnce) {
  ASSERT_NE(ads, nullptr);
  ads->Init(BannerPosition::Bottom);
  ShowVideo();
  RunSeconds(ads->rewardedVideoDuration - 1);
  EXPECT_TRUE(ads->IsRewardedVideoShown());
  Tap(ads->rewardedCloseButton.Get());
  EXPECT_FALSE(ads->IsRewardedVideoShown());
  EXPECT_EQ(closed, 1);
  // The forfeited reward never comes, however long the game runs on; a second close
  // (a late tap, the back key) finds nothing to close.
  RunSeconds(ads->rewardedVideoDuration * 2);
  ads->CloseRewardedVideo();
  Input::FeedKeyDown(Key::Escape);
  rt.Frame();
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdsDummy, VideoRunToTheEndOnRealTimePaysOnceThenWaitsForItsClose) {
  ASSERT_NE(ads, nullptr);
  ads->Init(BannerPosition::Bottom);
  Time::SetTimeScale(0);  // the game is paused under the ad: the video still plays
  ShowVideo();
  RunSeconds(1.0);
  EXPECT_EQ(ads->countdownText.Get()->text(), "Reward in 4");
  EXPECT_NEAR(ads->progressFill.Get()->fillAmount(), 0.2f, 0.01f);
  RunSeconds(ads->rewardedVideoDuration - 1.0 - 2 * kFrame);
  EXPECT_EQ(ads->countdownText.Get()->text(), "Reward in 1");
  EXPECT_EQ(rewarded, 0);
  RunSeconds(4 * kFrame);
  EXPECT_EQ(rewarded, 1);
  EXPECT_TRUE(ads->IsRewardEarned());
  EXPECT_FLOAT_EQ(ads->progressFill.Get()->fillAmount(), 1);
  EXPECT_TRUE(ads->rewardEarnedText.Get()->gameObject()->activeInHierarchy());
  // Paid, the video stays up (showing the reward) until the player closes it.
  RunSeconds(3);
  EXPECT_TRUE(ads->IsRewardedVideoShown());
  EXPECT_EQ(closed, 0);
  Tap(ads->rewardedCloseButton.Get());
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(rewardedWhenClosed, 1);  // the reward comes before the close

  // The next video starts from nothing.
  ShowVideo();
  rt.Frame();
  EXPECT_FALSE(ads->IsRewardEarned());
  EXPECT_EQ(ads->countdownText.Get()->text(), "Reward in 5");
  EXPECT_LT(ads->progressFill.Get()->fillAmount(), 0.05f);
}

// Each full-screen ad closes once by its close button, Escape or the back key.
TEST_F(AdsDummy, EveryWayOutClosesEachFullScreenAdOnce) {
  ASSERT_NE(ads, nullptr);
  ads->Init(BannerPosition::Bottom);
  enum class Way { Button, Escape, Back };
  for (bool video : {false, true})
    for (Way way : {Way::Button, Way::Escape, Way::Back}) {
      SCOPED_TRACE(std::string(video ? "video" : "interstitial") + " way " + std::to_string(int(way)));
      closed = rewarded = 0;
      if (video) ShowVideo();
      else ads->ShowInterstitial([this] { ++closed; });
      RunSeconds(0.5);
      ASSERT_TRUE(ads->IsFullScreenAdShown());
      if (way == Way::Button)
        Tap(video ? ads->rewardedCloseButton.Get() : ads->interstitialCloseButton.Get());
      else {
        Input::FeedKeyDown(way == Way::Escape ? Key::Escape : Key::Back);
        rt.Frame();
      }
      EXPECT_FALSE(ads->IsFullScreenAdShown());
      ads->CloseInterstitial();
      ads->CloseRewardedVideo();
      RunSeconds(ads->rewardedVideoDuration + 1);
      EXPECT_EQ(closed, 1);
      EXPECT_EQ(rewarded, 0);
    }
}

TEST_F(AdsDummy, AFullScreenAdTakesEveryTapAndKeyFromThePageBeneath) {
  ASSERT_NE(ads, nullptr);
  ads->Init(BannerPosition::Bottom);
  // A page beneath: a full-screen button (Enter's default) and game code reading input.
  Canvas* page = UIFactory::CreateCanvas("Page", 20);
  Button* under = UIFactory::CreateButton(page->transform(), "Under", "Under", {1280, 720});
  under->isDefault = true;
  int pressed = 0;
  under->onClick.AddListener([&] { ++pressed; });
  auto* probe = GameObject::Create("Game")->AddComponent<InputProbe>();
  rt.Frame();

  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "video" : "interstitial");
    if (video) ShowVideo();
    else ads->ShowInterstitial([this] { ++closed; });
    rt.Frame();
    Input::FeedTap({640, 360});           // on the ad's card / video
    Input::FeedTap({20, 700});            // on the backdrop at a corner
    Input::FeedKeyDown(Key::Enter);
    Input::FeedKeyDown(Key::Space);       // the game's keyboard tap
    rt.Frame();
    EXPECT_TRUE(ads->IsFullScreenAdShown());
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(probe->pointerDowns, 0);
    EXPECT_EQ(probe->enters, 0);
    Input::FeedKeyDown(Key::Escape);  // closes the ad, and goes no further
    rt.Frame();
    EXPECT_FALSE(ads->IsFullScreenAdShown());
    EXPECT_EQ(probe->backs, 0);
  }

  // With the ads gone (a banner does not cover the page) the page gets its input again.
  ads->ShowBanner();
  Input::FeedTap({640, 360});
  Input::FeedKeyDown(Key::Escape);
  rt.Frame();
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(probe->pointerDowns, 1);
  EXPECT_EQ(probe->backs, 1);
}

// The banner spans the safe area's width at its edge, and stays through a scene load.
TEST_F(AdsDummy, BannerSitsAtItsEdgeInsideTheSafeArea) {
  ASSERT_NE(ads, nullptr);
  const Rect safe{60, 30, 1160, 660};  // pixels, top-left origin, y down
  Screen::SetSafeArea(safe);
  for (BannerPosition edge : {BannerPosition::Bottom, BannerPosition::Top}) {
    SCOPED_TRACE(edge == BannerPosition::Top ? "top" : "bottom");
    ads->Init(edge);
    EXPECT_FALSE(ads->IsBannerShown());
    ads->ShowBanner();
    SceneManager::LoadScene("Second");
    rt.RunFrames(2);
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->IsBannerShown());
    EXPECT_FALSE(ads->IsFullScreenAdShown());
    const Rect r = ads->bannerRect.Get()->worldRect();  // y up
    EXPECT_NEAR(r.xMin(), safe.x, 0.5f);
    EXPECT_NEAR(r.xMax(), safe.x + safe.width, 0.5f);
    EXPECT_NEAR(r.height, 96, 0.5f);  // 1280 x 720: one pixel per canvas unit
    if (edge == BannerPosition::Bottom) EXPECT_NEAR(r.yMin(), 720 - (safe.y + safe.height), 0.5f);
    else EXPECT_NEAR(r.yMax(), 720 - safe.y, 0.5f);
    ads->HideBanner();
    EXPECT_FALSE(ads->IsBannerShown());
  }
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
bool Inside(const Rect& in, const Rect& out) {
  return in.xMin() >= out.xMin() - 0.5f && in.xMax() <= out.xMax() + 0.5f && in.yMin() >= out.yMin() - 0.5f &&
         in.yMax() <= out.yMax() + 0.5f;
}
Rect WorldRectOf(Component* c) { return static_cast<RectTransform*>(c->transform())->worldRect(); }

// On every screen shape the video and the card stay on screen and clear of the close
// button, the countdown and the progress bar (a wide phone leaves the canvas short).
TEST_F(AdsDummy, FullScreenAdsFitEveryScreenShape) {
  ASSERT_NE(ads, nullptr);
  ads->Init(BannerPosition::Bottom);
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{1280, 720}, Shape{2400, 1080}, Shape{2960, 1440}, Shape{1024, 768}, Shape{800, 800}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Screen::SetSize(shape.w, shape.h);
    const Rect screen{0, 0, float(shape.w), float(shape.h)};
    ShowVideo();
    rt.RunFrames(2);
    const Rect video = WorldRectOf(ads->videoStage.Get());
    EXPECT_TRUE(Inside(video, screen));
    EXPECT_FALSE(Overlap(video, WorldRectOf(ads->rewardedCloseButton.Get())));
    EXPECT_FALSE(Overlap(video, WorldRectOf(ads->countdownText.Get())));
    EXPECT_FALSE(Overlap(video, WorldRectOf(ads->progressFill.Get())));
    EXPECT_GT(video.width, shape.w * 0.45f) << "still a sizeable picture";
    ads->CloseRewardedVideo();

    ads->ShowInterstitial(nullptr);
    rt.RunFrames(2);
    const Rect card = WorldRectOf(ads->interstitialCard.Get());
    EXPECT_TRUE(Inside(card, screen));
    EXPECT_FALSE(Overlap(card, WorldRectOf(ads->interstitialCloseButton.Get())));
    ads->CloseInterstitial();
  }
  Screen::SetSize(1280, 720);
}

// One full-screen ad at a time: a second request ends at once as closed, and the one up
// keeps its own callbacks.
TEST_F(AdsDummy, ASecondFullScreenRequestEndsAtOnceWithoutPay) {
  ASSERT_NE(ads, nullptr);
  LogCapture quiet;
  ads->Init(BannerPosition::Bottom);
  ShowVideo();
  int otherRewarded = 0, otherClosed = 0;
  ads->ShowRewardedVideo([&] { ++otherRewarded; }, [&] { ++otherClosed; });
  ads->ShowInterstitial([&] { ++otherClosed; });
  EXPECT_EQ(otherClosed, 2);
  RunSeconds(ads->rewardedVideoDuration + 0.5);
  ads->CloseRewardedVideo();
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(otherRewarded, 0);
  EXPECT_EQ(otherClosed, 2);
}

}  // namespace
