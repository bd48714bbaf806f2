// AdsDummyController: the placeholder ads' canvas, their real-time clock and the input
// they take while they cover the screen.
#include "game/shell/AdsDummyController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaPanel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "game/ui/CanvasTemplate.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {

// Above every page, the pop-ups and the start-up's system canvas; below the message panel
// (a "Network error" toast stays readable) and the loading screen.
constexpr int kAdsSortingOrder = 850;
constexpr float kBannerHeight = 96;
constexpr float kVideoWidth = 880, kVideoHeight = 495;  // 16:9
constexpr int kVideoBlocks = 6;
constexpr float kBlockWidth = 180, kBlockGap = 16;
constexpr float kCardHeight = 540;
// Room the video's top row (badge, countdown, close) and bottom row (progress) take.
constexpr float kVideoTopRow = 100, kVideoBottomRow = 70;

const Color kInk = Color::FromRGBA8(28, 30, 46);
const Color kMuted = Color::FromRGBA8(96, 102, 122);
const Color kBadge = Color::FromRGBA8(255, 196, 38);
const Color kAction = Color::FromRGBA8(34, 170, 92);
const Color kIconTop = Color::FromRGBA8(255, 120, 64);

Text* AddText(Transform* parent, std::string_view name, std::string_view key, int size,
              Color color, TextAnchor anchor = TextAnchor::MiddleCenter, bool bold = false) {
  Text* t = UIFactory::CreateText(parent, name, "", size, color, anchor);
  LocalizedText::Bind(t, key);
  t->raycastTarget = false;
  if (bold) t->SetFontStyle(FontStyle::Bold);
  return t;
}

Image* AddImage(Transform* parent, std::string_view name, Color color, const Sprite& sprite, Vector2 size,
                Vector2 pos = {}) {
  Image* img = UIFactory::CreateImage(parent, name, color, sprite);
  img->raycastTarget = false;
  RectOf(img->gameObject())->SetSizeDelta(size);
  RectOf(img->gameObject())->SetAnchoredPosition(pos);
  return img;
}

// The small yellow "Ad" mark every placement carries.
constexpr float kBadgeMinWidth = 46;
constexpr float kBadgePadding = 8;

void AddBadge(Transform* parent, Vector2 anchor, Vector2 pos) {
  Image* badge = AddImage(parent, "AdBadge", kBadge, Sprite::RoundedRect(6), {46, 28});
  RectTransform* r = RectOf(badge->gameObject());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(anchor);
  r->SetAnchoredPosition(pos);
  Text* label = AddText(badge->transform(), "Label", "Ads_Badge", 20, kInk, TextAnchor::MiddleCenter, true);
  RectOf(label->gameObject())->Stretch();
  // The word for "Ad" is twice as long in some languages: the badge grows with its label
  // (never below its English width), now and at every change of language.
  auto fit = [badge = Handle<Image>(badge), label = Handle<Text>(label)] {
    Image* b = badge.Get();
    Text* t = label.Get();
    if (!b || !t) return;
    t->SetText(TextUtils::LocalizeTextView("Ads_Badge"));
    RectTransform* rect = RectOf(b->gameObject());
    rect->SetSizeDelta({std::max(kBadgeMinWidth, t->preferredWidth() + 2 * kBadgePadding), rect->sizeDelta().y});
  };
  fit();
  LanguageChangeListener::Attach(badge->gameObject(), fit);
}

// The advertised product's icon: a rounded tile with a star.
void AddProductIcon(Transform* parent, float size, Vector2 pos, Vector2 anchor = {0.5f, 0.5f}) {
  Image* tile = AddImage(parent, "ProductIcon", kIconTop, Sprite::RoundedRect(size * 0.22f), {size, size}, pos);
  RectOf(tile->gameObject())->SetAnchors(anchor, anchor);
  AddImage(tile->transform(), "Shine", Color(1, 1, 1, 0.18f), Sprite::RoundedRect(size * 0.2f),
           {size * 0.86f, size * 0.4f}, {0, size * 0.2f});
  AddImage(tile->transform(), "Star", Color::white(), Sprite::FromIcon(Icon::Star), {size * 0.62f, size * 0.62f});
}

// A pill with a cross and "Close": the only way out of a full-screen ad.
Button* AddCloseButton(Transform* parent) {
  Button* b = UIFactory::CreateButton(parent, "CloseButton", "", {170, 60}, Color(0.08f, 0.09f, 0.13f, 0.86f));
  RectTransform* r = RectOf(b->gameObject());
  r->SetAnchors({1, 1}, {1, 1});
  r->SetPivot({1, 1});
  r->SetAnchoredPosition({-24, -20});
  if (Text* inner = b->gameObject()->GetComponentInChildren<Text>(true)) inner->gameObject()->SetActive(false);
  AddImage(b->transform(), "Cross", Color::white(), Sprite::FromIcon(Icon::Close), {26, 26}, {-46, 0});
  Text* label = AddText(b->transform(), "Label", "Ads_Close", 28, Color::white(), TextAnchor::MiddleLeft, true);
  RectOf(label->gameObject())->SetSizeDelta({100, 50});
  RectOf(label->gameObject())->SetAnchoredPosition({22, 0});
  return b;
}

// A call-to-action button; a placeholder has nowhere to send the player, so it only looks
// the part and, like the rest of the ad, keeps the tap from the page beneath.
void AddActionButton(Transform* parent, Vector2 size, Vector2 pos, int fontSize,
                     Vector2 anchor = {0.5f, 0.5f}) {
  Image* button = AddImage(parent, "ActionButton", kAction, Sprite::RoundedRect(size.y * 0.5f), size, pos);
  RectOf(button->gameObject())->SetAnchors(anchor, anchor);
  Text* label = AddText(button->transform(), "Label", "Ads_Placeholder_Action", fontSize, Color::white(),
                        TextAnchor::MiddleCenter, true);
  RectOf(label->gameObject())->Stretch();
}

GameObject* AddSafeArea(Transform* parent) {
  GameObject* go = UIFactory::CreateObject("SafeArea", parent);
  RectOf(go)->Stretch();
  go->AddComponent<SafeAreaPanel>();
  return go;
}

void SetActive(const Handle<GameObject>& h, bool on) {
  if (GameObject* go = h.Get()) go->SetActive(on);
}
bool IsActive(const Handle<GameObject>& h) {
  GameObject* go = h.Get();
  return go && go->activeSelf();
}

// Runs a one-shot callback taken out of its slot first, so the callback may start the
// next ad (which fills the slot again) without being overwritten while it runs.
void RunOnce(std::function<void()>& slot) {
  std::function<void()> fn = std::move(slot);
  slot = nullptr;
  if (fn) fn();
}

// One full-screen ad at a time: a request while another is up ends at once, as a closed
// ad, so its caller still hears back. True when the request was ended so.
bool EndedWhileAnotherAdShows(const AdsDummyController* c, std::string_view warning,
                              const std::function<void()>& onClosed) {
  if (!c->IsFullScreenAdShown()) return false;
  Log::Warning(warning);
  if (onClosed) onClosed();
  return true;
}

}  // namespace

// --- template ------------------------------------------------------------------------------

void AdsDummyController::RegisterTemplate() {
  Templates::Register("AdsDummyCanvas", [](Transform* parent) -> GameObject* {
    auto* c = NewCanvasTemplate<AdsDummyController>("AdsDummyCanvas", kAdsSortingOrder, parent);
    GameObject* root = c->gameObject();

    // Banner: a full-width strip inside the safe area, at the edge Init chooses.
    {
      GameObject* area = AddSafeArea(root->transform());
      area->name = "BannerArea";
      Image* strip = UIFactory::CreateImage(area->transform(), "Banner", Color::FromRGBA8(248, 248, 251), {});
      RectTransform* r = RectOf(strip->gameObject());
      r->SetAnchors({0, 0}, {1, 0});
      r->SetPivot({0.5f, 0});
      r->SetSizeDelta({0, kBannerHeight});
      c->bannerObject = strip->gameObject();
      c->bannerRect = r;
      Transform* t = strip->transform();
      Image* edge = AddImage(t, "Edge", Color::FromRGBA8(214, 216, 226), {}, {0, 2});
      RectOf(edge->gameObject())->SetAnchors({0, 1}, {1, 1});
      RectOf(edge->gameObject())->SetPivot({0.5f, 1});
      AddBadge(t, {0, 1}, {8, -6});
      AddProductIcon(t, 70, {96, 0}, {0, 0.5f});
      Text* title = AddText(t, "Title", "Ads_Placeholder_Title", 30, kInk, TextAnchor::LowerLeft, true);
      RectTransform* tr = RectOf(title->gameObject());
      tr->SetAnchors({0, 0.5f}, {1, 0.5f});
      tr->SetPivot({0, 0});
      tr->SetOffsetMin({148, 2});
      tr->SetOffsetMax({-260, 40});
      Text* line = AddText(t, "Text", "Ads_Placeholder_Text", 22, kMuted, TextAnchor::UpperLeft);
      RectTransform* lr = RectOf(line->gameObject());
      lr->SetAnchors({0, 0.5f}, {1, 0.5f});
      lr->SetPivot({0, 1});
      lr->SetOffsetMin({148, -34});
      lr->SetOffsetMax({-260, -2});
      AddActionButton(t, {200, 60}, {-124, 0}, 26, {1, 0.5f});
      strip->gameObject()->SetActive(false);
    }

    // Interstitial: a dimmed screen (it takes every tap) with an ad card, and the close
    // button in the top corner.
    {
      GameObject* screen = UIFactory::CreateObject("Interstitial", root->transform());
      RectOf(screen)->Stretch();
      UIFactory::CreateImage(screen->transform(), "Backdrop", Color(0.02f, 0.02f, 0.05f, 0.82f), {}, true);
      Image* card = AddImage(screen->transform(), "Card", Color::white(), Sprite::RoundedRect(26), {760, kCardHeight});
      card->raycastTarget = true;
      c->interstitialCard = RectOf(card->gameObject());
      Transform* t = card->transform();
      Image* hero = AddImage(t, "Hero", Color::FromRGBA8(86, 96, 230), Sprite::RoundedRect(26), {760, 270}, {0, 135});
      Transform* h = hero->transform();
      // Square lower corners where the picture meets the card's white.
      AddImage(h, "Base", Color::FromRGBA8(86, 96, 230), {}, {760, 30}, {0, -120});
      AddImage(h, "Glow", Color(1, 1, 1, 0.10f), Sprite::FromIcon(Icon::Circle), {200, 200}, {-230, 10});
      AddImage(h, "Glow2", Color(1, 1, 1, 0.08f), Sprite::FromIcon(Icon::Circle), {180, 180}, {260, -40});
      AddImage(h, "Coin", Color::white(), Sprite::FromIcon(Icon::Coin), {70, 70}, {-190, -50});
      AddImage(h, "Bolt", kBadge, Sprite::FromIcon(Icon::EnergyBolt), {60, 60}, {200, 50});
      AddProductIcon(h, 150, {0, 0});
      AddBadge(t, {0, 1}, {16, -14});
      Text* title = AddText(t, "Title", "Ads_Placeholder_Title", 42, kInk, TextAnchor::MiddleCenter, true);
      RectOf(title->gameObject())->SetSizeDelta({680, 56});
      RectOf(title->gameObject())->SetAnchoredPosition({0, -40});
      Text* line = AddText(t, "Text", "Ads_Placeholder_Text", 26, kMuted);
      RectOf(line->gameObject())->SetSizeDelta({680, 40});
      RectOf(line->gameObject())->SetAnchoredPosition({0, -92});
      AddActionButton(t, {320, 76}, {0, -186}, 32);
      GameObject* area = AddSafeArea(screen->transform());
      Button* close = AddCloseButton(area->transform());
      close->onClick.AddListener([c] { c->CloseInterstitial(); });
      c->interstitialCloseButton = close;
      c->interstitialObject = screen;
      screen->SetActive(false);
    }

    // Rewarded video: a black screen with the playing "video", its countdown, a progress
    // bar and the close button.
    {
      GameObject* screen = UIFactory::CreateObject("RewardedVideo", root->transform());
      RectOf(screen)->Stretch();
      UIFactory::CreateImage(screen->transform(), "Backdrop", Color(0, 0, 0, 1), {}, true);
      Image* stage = AddImage(screen->transform(), "Video", Color::FromRGBA8(104, 170, 255), {},
                              {kVideoWidth, kVideoHeight}, {0, (kVideoBottomRow - kVideoTopRow) * 0.5f});
      stage->gameObject()->AddComponent<RectMask2D>();
      Transform* s = stage->transform();
      c->videoStage = RectOf(stage->gameObject());
      Image* horizon = AddImage(s, "Horizon", Color::FromRGBA8(170, 214, 255), {}, {kVideoWidth, kVideoHeight * 0.45f},
                                {0, -kVideoHeight * 0.275f});
      (void)horizon;
      AddImage(s, "Sun", Color::FromRGBA8(255, 226, 110), Sprite::FromIcon(Icon::Circle), {110, 110}, {300, 150});
      Image* cloud = AddImage(s, "Cloud", Color(1, 1, 1, 0.92f), Sprite::RoundedRect(30), {200, 60}, {-200, 160});
      AddImage(cloud->transform(), "Puff", Color(1, 1, 1, 0.92f), Sprite::FromIcon(Icon::Circle), {90, 90}, {-20, 24});
      c->videoCloud = RectOf(cloud->gameObject());
      for (int i = 0; i < kVideoBlocks; ++i) {
        const Color top = i % 2 ? Color::FromRGBA8(120, 86, 220) : Color::FromRGBA8(255, 106, 150);
        Image* block = AddImage(s, "Block" + std::to_string(i), top, Sprite::RoundedRect(14), {kBlockWidth, 120});
        c->videoBlocks[i] = RectOf(block->gameObject());
      }
      Image* ball = AddImage(s, "Ball", Color::FromRGBA8(255, 170, 40), Sprite::FromIcon(Icon::Circle), {64, 64});
      AddImage(ball->transform(), "Shine", Color(1, 1, 1, 0.55f), Sprite::FromIcon(Icon::Circle), {20, 20}, {-12, 12});
      c->videoBall = RectOf(ball->gameObject());
      AddImage(s, "Play", Color(1, 1, 1, 0.22f), Sprite::FromIcon(Icon::Video), {60, 60}, {-kVideoWidth * 0.5f + 50,
                                                                                           kVideoHeight * 0.5f - 40});

      // The reward, once earned, over the video.
      Image* earned = AddImage(s, "Earned", Color(0.03f, 0.04f, 0.08f, 0.72f), {}, {kVideoWidth, kVideoHeight});
      AddImage(earned->transform(), "Check", Color::FromRGBA8(90, 220, 130), Sprite::FromIcon(Icon::Check), {110, 110},
               {0, 50});
      Text* earnedText =
          AddText(earned->transform(), "Label", "Ads_Reward_Earned", 46, Color::white(), TextAnchor::MiddleCenter, true);
      RectOf(earnedText->gameObject())->SetSizeDelta({760, 70});
      RectOf(earnedText->gameObject())->SetAnchoredPosition({0, -50});
      c->rewardEarnedText = earnedText;
      earned->gameObject()->SetActive(false);

      GameObject* area = AddSafeArea(screen->transform());
      Transform* a = area->transform();
      AddBadge(a, {0, 1}, {24, -36});
      Text* count = UIFactory::CreateText(a, "Countdown", "", 30, Color::white(), TextAnchor::MiddleLeft);
      count->raycastTarget = false;
      count->SetFontStyle(FontStyle::Bold);
      RectTransform* cr = RectOf(count->gameObject());
      cr->SetAnchors({0, 1}, {0, 1});
      cr->SetPivot({0, 1});
      cr->SetSizeDelta({420, 60});
      cr->SetAnchoredPosition({84, -20});
      c->countdownText = count;
      Button* close = AddCloseButton(a);
      close->onClick.AddListener([c] { c->CloseRewardedVideo(); });
      c->rewardedCloseButton = close;

      Image* track = AddImage(a, "Progress", Color(1, 1, 1, 0.22f), Sprite::RoundedRect(6), {kVideoWidth, 12});
      RectTransform* pr = RectOf(track->gameObject());
      pr->SetAnchors({0.5f, 0}, {0.5f, 0});
      pr->SetPivot({0.5f, 0});
      pr->SetAnchoredPosition({0, 34});
      Image* fill = AddImage(track->transform(), "Fill", kBadge, {}, {kVideoWidth, 12});
      fill->type = Image::Type::Filled;
      fill->fillMethod = Image::FillMethod::Horizontal;
      fill->fillOrigin = Image::kOriginLeft;
      fill->SetFillAmount(0);
      c->progressFill = fill;
      c->rewardedVideoObject = screen;
      screen->SetActive(false);
    }
    return root;
  });
}

// --- lifecycle -----------------------------------------------------------------------------

void AdsDummyController::Awake() {
  if (Runtime* rt = Runtime::Current()) {
    beforeHook_ = rt->AddHook(FramePhase::Input, [this] { BeforeUIInput(); }, UISystem::kInputOrder - 1);
    afterHook_ = rt->AddHook(FramePhase::Input, [this] { AfterUIInput(); }, UISystem::kInputOrder + 1);
  }
  // The fixed labels follow the language by themselves; the video's "Reward in 3" is
  // written again here.
  LanguageChangeListener::Attach(gameObject(), [this] {
    shownCountdown_ = -1;
    if (Text* t = countdownText.Get(); t && t->gameObject()->activeInHierarchy()) RefreshCountdown();
  });
}

void AdsDummyController::OnDestroy() {
  if (Runtime* rt = Runtime::Current()) {
    if (beforeHook_) rt->RemoveHook(beforeHook_);
    if (afterHook_) rt->RemoveHook(afterHook_);
  }
  beforeHook_ = afterHook_ = 0;
}

void AdsDummyController::Init(BannerPosition position) {
  bannerPosition_ = position;
  if (RectTransform* r = bannerRect.Get()) {
    const bool top = position == BannerPosition::Top;
    const float y = top ? 1.0f : 0.0f;
    r->SetAnchors({0, y}, {1, y});
    r->SetPivot({0.5f, y});
    r->SetAnchoredPosition({0, 0});
    r->SetSizeDelta({0, kBannerHeight});
    // The strip's thin rule faces the game: below a top banner, above a bottom one.
    if (GameObject* go = bannerObject.Get())
      if (Transform* edge = go->transform()->Find("Edge")) {
        RectTransform* er = static_cast<RectTransform*>(edge);
        er->SetAnchors({0, 1 - y}, {1, 1 - y});
        er->SetPivot({0.5f, 1 - y});
      }
  }
  SetActive(bannerObject, false);
  // An ad still up is closed as the player would, so its caller hears of it.
  CloseInterstitial();
  CloseRewardedVideo();
  // The controller lives for the whole session; under a persistent parent it already does.
  if (!transform()->parent()) GameObject::DontDestroyOnLoad(gameObject());
}

// --- banner --------------------------------------------------------------------------------

void AdsDummyController::ShowBanner() {
  SetActive(bannerObject, true);
}

void AdsDummyController::HideBanner() { SetActive(bannerObject, false); }

bool AdsDummyController::IsBannerShown() const { return IsActive(bannerObject); }

bool AdsDummyController::ShownBannerRect(Rect& pixels) const {
  GameObject* go = bannerObject.Get();
  RectTransform* r = bannerRect.Get();
  if (!go || !r || !go->activeInHierarchy()) return false;
  pixels = r->worldRect();
  return pixels.width > 0 && pixels.height > 0;
}

// --- interstitial --------------------------------------------------------------------------

void AdsDummyController::ShowInterstitial(std::function<void()> onClosed) {
  if (EndedWhileAnotherAdShows(this, "[AdsManager]: Dummy interstitial requested while another ad is shown", onClosed))
    return;
  interstitialClosed_ = std::move(onClosed);
  SetActive(interstitialObject, true);
  FitToScreen();
}

bool AdsDummyController::IsInterstitialShown() const { return IsActive(interstitialObject); }

void AdsDummyController::CloseInterstitial() {
  if (!IsInterstitialShown()) return;
  SetActive(interstitialObject, false);
  RunOnce(interstitialClosed_);
}

// --- rewarded video ------------------------------------------------------------------------

void AdsDummyController::ShowRewardedVideo(std::function<void()> onRewarded, std::function<void()> onClosed) {
  if (EndedWhileAnotherAdShows(this, "[AdsManager]: Dummy rewarded video requested while another ad is shown",
                               onClosed))
    return;
  videoRewarded_ = std::move(onRewarded);
  videoClosed_ = std::move(onClosed);
  videoElapsed_ = 0;
  videoClock_ = 0;
  rewardEarned_ = false;
  shownCountdown_ = -1;
  if (Image* fill = progressFill.Get()) fill->SetFillAmount(0);
  if (Text* t = countdownText.Get()) t->gameObject()->SetActive(true);
  if (Text* t = rewardEarnedText.Get()) t->transform()->parent()->gameObject()->SetActive(false);
  SetActive(rewardedVideoObject, true);
  FitToScreen();
  RefreshCountdown();
  AnimateVideo();
}

bool AdsDummyController::IsRewardedVideoShown() const { return IsActive(rewardedVideoObject); }

void AdsDummyController::CloseRewardedVideo() {
  if (!IsRewardedVideoShown()) return;
  SetActive(rewardedVideoObject, false);
  // Closed before the end, the reward is forfeited: its callback is dropped unrun.
  videoRewarded_ = nullptr;
  RunOnce(videoClosed_);
}

void AdsDummyController::FitToScreen() {
  // The canvas is 1280 units wide; a wide phone leaves it short. The video and the card
  // shrink so they keep clear of the rows around them.
  RectTransform* root = RectOf(gameObject());
  if (!root) return;
  const Vector2 size = root->size();
  if (size.x <= 0 || size.y <= 0) return;
  auto scaleTo = [](RectTransform* r, float s) {
    s = std::max(s, 0.1f);
    if (r->localScale().x != s) r->SetLocalScale({s, s, 1});
  };
  if (RectTransform* stage = videoStage.Get()) {
    scaleTo(stage, std::min({1.0f, (size.y - kVideoTopRow - kVideoBottomRow) / kVideoHeight,
                             (size.x - 40) / kVideoWidth}));
  }
  if (RectTransform* card = interstitialCard.Get()) scaleTo(card, std::min(1.0f, (size.y - 40) / kCardHeight));
}

void AdsDummyController::Update() {
  if (IsFullScreenAdShown()) FitToScreen();  // the window may be resized or turned
  if (!IsRewardedVideoShown()) return;
  const float dt = Time::unscaledDeltaTime();
  videoClock_ += dt;
  if (!rewardEarned_) {
    // A duration that is not a positive number pays at once rather than never.
    const float duration = std::isfinite(rewardedVideoDuration) ? std::max(rewardedVideoDuration, 0.0f) : 0.0f;
    videoElapsed_ = std::min(videoElapsed_ + dt, duration);
    if (Image* fill = progressFill.Get()) fill->SetFillAmount(duration > 0 ? videoElapsed_ / duration : 1);
    if (videoElapsed_ >= duration) FinishVideo();
    else RefreshCountdown();
  }
  AnimateVideo();
}

void AdsDummyController::RefreshCountdown() {
  Text* t = countdownText.Get();
  if (!t) return;
  const float left = std::max(0.0f, rewardedVideoDuration - videoElapsed_);
  // Whole seconds left, read with a little slack so sums of frame times that fall a hair
  // short of a whole second don't show the previous number.
  const int seconds = std::max(1, int(std::ceil(left - 1e-3f)));
  if (seconds == shownCountdown_) return;
  shownCountdown_ = seconds;
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", seconds);
  const std::string_view number(digits, size_t(std::max(n, 0)));
  const std::string_view pattern = TextUtils::LocalizeTextView("Ads_Reward_In");
  countdown_.clear();
  if (const size_t at = pattern.find("{0}"); at != std::string_view::npos) {
    countdown_.append(pattern.data(), at).append(number.data(), number.size());
    countdown_.append(pattern.data() + at + 3, pattern.size() - at - 3);
  } else {
    countdown_.append(pattern.data(), pattern.size()).append(" ").append(number.data(), number.size());
  }
  t->SetText(countdown_);
}

void AdsDummyController::FinishVideo() {
  rewardEarned_ = true;
  if (Image* fill = progressFill.Get()) fill->SetFillAmount(1);
  if (Text* t = countdownText.Get()) t->gameObject()->SetActive(false);
  if (Text* t = rewardEarnedText.Get()) t->transform()->parent()->gameObject()->SetActive(true);
  RunOnce(videoRewarded_);
}

void AdsDummyController::AnimateVideo() {
  // A ball bouncing along a row of blocks that scrolls by, under a drifting cloud.
  const float t = float(videoClock_);
  constexpr float kScroll = 220;  // canvas units per second
  constexpr float kStride = kBlockWidth + kBlockGap;
  const float span = kStride * kVideoBlocks;
  const float groundY = -kVideoHeight * 0.5f + 60;
  for (int i = 0; i < kVideoBlocks; ++i) {
    RectTransform* b = videoBlocks[i].Get();
    if (!b) continue;
    float x = std::fmod(float(i) * kStride - t * kScroll, span);
    if (x < 0) x += span;
    // Every other block stands a step higher, like the game's columns.
    b->SetAnchoredPosition({x - kVideoWidth * 0.5f - kStride * 0.5f, groundY + (i % 2 ? 24.0f : 0.0f)});
  }
  if (RectTransform* ball = videoBall.Get()) {
    const float hop = std::fabs(std::sin(t * 3.3f));
    ball->SetAnchoredPosition({-140 + 30 * std::sin(t * 0.9f), groundY + 96 + hop * 190});
    const float squash = 1 - 0.18f * (1 - std::min(1.0f, hop * 4));
    ball->SetLocalScale({2 - squash, squash, 1});
  }
  if (RectTransform* cloud = videoCloud.Get()) {
    float x = std::fmod(-200 - t * 40 + kVideoWidth, kVideoWidth + 300);
    if (x < 0) x += kVideoWidth + 300;
    cloud->SetAnchoredPosition({x - kVideoWidth * 0.5f - 150, 160});
  }
}

// --- input ---------------------------------------------------------------------------------

void AdsDummyController::BeforeUIInput() {
  blockingThisFrame_ = IsFullScreenAdShown();
  if (!blockingThisFrame_) return;
  // The back key closes the ad as its close button does; then no key reaches the pages
  // or the game beneath (Enter would press a page's default button).
  if (Input::GetBackKeyDown()) {
    if (IsRewardedVideoShown()) CloseRewardedVideo();
    else CloseInterstitial();
  }
  Input::ConsumeKeys();
}

void AdsDummyController::AfterUIInput() {
  // The UI has routed the taps to the ad (its backdrop covers the screen); none may reach
  // game code that reads the pointer directly.
  if (blockingThisFrame_) Input::ConsumePointer();
  blockingThisFrame_ = false;
}
