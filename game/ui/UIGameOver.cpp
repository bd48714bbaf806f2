// UIGameOver: the scores, the revive offer with its ring, the navigation and the payout.
#include "game/ui/UIGameOver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenExtensions.h"
#include "game/run/GameController.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Initialiser.h"
#include "game/shell/LocalSave.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIController.h"

using namespace engine;

namespace {

RectTransform* RectFor(Component* c) { return c ? static_cast<RectTransform*>(c->transform()) : nullptr; }
RectTransform* RectFor(GameObject* go) { return go ? static_cast<RectTransform*>(go->transform()) : nullptr; }

void SetAnchored(const Handle<Button>& button, Vector2 position) {
  if (RectTransform* r = RectFor(button.Get())) r->SetAnchoredPosition(position);
}

// The page of the scene being played, kept here so the cloud's and the counter's callbacks
// capture only numbers (stored inside the callback, no heap). Made with the program and
// never destroyed: it outlives the scenes, and reads as empty once its page has gone.
Handle<UIGameOver>* const gLivePage = new Handle<UIGameOver>();
Handle<UIGameOver>& LivePage() { return *gLivePage; }

Vector2 AnchoredOf(Component* c) {
  RectTransform* r = RectFor(c);
  return r ? r->anchoredPosition() : Vector2{};
}

}  // namespace

// --- set-up and page animations ------------------------------------------------------------

void UIGameOver::Initialise() {
  skipButtonDeffaultAnchoredPos = AnchoredOf(skipReviveButton.Get());
  reviveButtonDeffaultAnchoredPos = AnchoredOf(reviveButton.Get());
  reviveButtonLableDeffaultAnchoredPos = reviveLableScalabe.RectTransform()
                                             ? reviveLableScalabe.RectTransform()->anchoredPosition()
                                             : Vector2{};
  if (Button* b = skipReviveButton.Get()) b->onClick.AddListener([this] { SkipRevive(); });
  if (Button* b = reviveButton.Get()) b->onClick.AddListener([this] { ReviveForVideo(); });
  if (Button* b = homeButton.Get()) b->onClick.AddListener([this] { HomeButton(); });
  if (CurrencyUIPanelSimple* p = currencyPanel.Get())
    if (CurrenciesController::Find(Currency::Type::Coins)) p->Initialise();
  // Nothing shows before the first game-over fills the page.
  for (UIScalableObject* s : {&finalScoreScalable, &highScoreScalabe, &reviveButtonScalable, &reviveLableScalabe,
                              &skipReviveButtonScalabe, &homeButtonScalable})
    s->Hide(true);
}

void UIGameOver::PlayShowAnimation() { UIController::OnPageOpened(this); }

void UIGameOver::PlayHideAnimation() { UIController::OnPageClosed(this); }

void UIGameOver::Update() {
  if (!isPageDisplayed) return;
  const bool enter = Input::GetKeyDown(Key::Enter);
  const bool back = Input::GetBackKeyDown();
  if (!enter && !back) return;
  if (reviveAvailable && !reviveSkiped) {
    if (enter) ReviveForVideo();
    else SkipRevive();
  } else if (navigationShown_) {
    HomeButton();
  }
}

// --- showing a game-over -------------------------------------------------------------------

void UIGameOver::ShowGameOverPanel(int score, int highScore, bool newHighScore, bool enableRevive) {
  GameController::EnableLowpassMusicEffect();
  DisplayGameOverPanel(score, highScore, newHighScore, enableRevive);
}

void UIGameOver::DisplayGameOverPanel(int score, int highScore, bool newHighScore, bool enableRevive) {
  // A showing that answers a revive video without reward is the same game-over again: what
  // it has paid stays paid. Any other showing is a new game-over of the run (after a
  // revive): the previous one is settled first if its cloud has not landed yet.
  const bool sameGameOver = reviveRequested_;
  reviveRequested_ = false;
  if (!sameGameOver) {
    if (gameOverSerial_ > 0 && !rewardReceived) PayReward();
    ++gameOverSerial_;
    rewardReceived = false;
    newBest_ = false;
  }
  newBest_ = newBest_ || newHighScore;
  // The previous showing's routine would pop its controls and the navigation in over this one.
  StopReviveRoutine();
  KillSlideTweens();
  navigationShown_ = false;
  reviveAvailable = false;

  finalScore = score;
  LocalizedText::Bind(highScoreLableText.Get(), newBest_ ? "GameOver_NewBest" : "GameOver_Best");
  if (Text* t = highScoreText.Get()) t->SetText(std::to_string(highScore));
  if (Text* t = finalScoreText.Get()) t->SetText(std::to_string(score));

  finalScoreScalable.Hide(true);
  highScoreScalabe.Hide(true);
  finalScoreScalable.Show(false, 1.2f, 0.5f, [this] { highScoreScalabe.Show(false, 1.2f, 0.5f); });

  reviveLableScalabe.Hide(true);
  reviveButtonScalable.Hide(true);
  skipReviveButtonScalabe.Hide(true);
  homeButtonScalable.Hide(true);

  Button* revive = reviveButton.Get();
  const bool ready = IsRewardBasedVideoReady();
  if (revive) revive->interactable = ready;
  if (enableRevive && revive && revive->interactable) reviveRoutine_ = StartRoutine(ReviveRoutine());
  else ShowNavigationPanel();
}

bool UIGameOver::IsRewardBasedVideoReady() const {
  return AdsManager::IsRewardBasedVideoLoaded(AdsManager::RewardedVideoType());
}

// --- the revive offer ----------------------------------------------------------------------

Routine UIGameOver::ReviveRoutine() {
  KillSlideTweens();
  SetAnchored(skipReviveButton, skipButtonDeffaultAnchoredPos);
  SetAnchored(reviveButton, reviveButtonDeffaultAnchoredPos);
  if (RectTransform* r = reviveLableScalabe.RectTransform()) r->SetAnchoredPosition(reviveButtonLableDeffaultAnchoredPos);
  if (Image* ring = reviveFillImage.Get()) ring->SetFillAmount(1);
  skipReviveButtonScalabe.Show(false, 1.1f, 0.5f);
  reviveLableScalabe.Show(false, 1.1f, 0.5f);

  co_await WaitForSeconds(0.2f);
  reviveButtonScalable.Show(false, 1.1f, 0.5f);

  co_await WaitForSeconds(0.5f);
  timer_ = reviveWaitTime;
  reviveAvailable = true;
  reviveSkiped = false;

  while (reviveAvailable && !reviveSkiped && timer_ > 0) {
    if (Image* ring = reviveFillImage.Get()) ring->SetFillAmount(reviveWaitTime > 0 ? timer_ / reviveWaitTime : 0);
    timer_ -= Time::deltaTime();
    co_await NextFrame();
  }
  // Timed out or skipped; after a revive the offer is already closed.
  if (reviveAvailable) {
    reviveAvailable = false;
    reviveSkiped = true;
  }

  if (RectTransform* r = RectFor(skipReviveButton.Get()))
    skipSlide_ = DOAnchoredPosition(r, skipButtonDeffaultAnchoredPos + Vector2{350, 0}, 0.5f)->SetEasing(Ease::Type::CubicIn);
  if (RectTransform* r = RectFor(reviveButton.Get()))
    reviveSlide_ = DOAnchoredPosition(r, reviveButtonDeffaultAnchoredPos - Vector2{0, 300}, 0.5f)->SetEasing(Ease::Type::CubicIn);
  if (RectTransform* r = reviveLableScalabe.RectTransform())
    labelSlide_ = DOAnchoredPosition(r, reviveButtonLableDeffaultAnchoredPos - Vector2{0, 400}, 0.5f, 0.2f)
                      ->SetEasing(Ease::Type::CubicIn);

  co_await WaitForSeconds(0.5f);
  reviveRoutine_ = {};
  ShowNavigationPanel();
}

bool UIGameOver::IsReviveRoutineRunning() const { return Routines::IsRunning(reviveRoutine_); }

void UIGameOver::StopReviveRoutine() {
  if (reviveRoutine_) StopRoutine(reviveRoutine_);
  reviveRoutine_ = {};
}

void UIGameOver::KillSlideTweens() {
  KillActive(skipSlide_);
  KillActive(reviveSlide_);
  KillActive(labelSlide_);
}

void UIGameOver::ReviveForVideo() {
  if (reviveAvailable) RevivePlayer();
}

void UIGameOver::RevivePlayer() {
  reviveAvailable = false;
  reviveRequested_ = true;
  GameController::RevivePlayer();
  GameController::DisableLowpassMusicEffect();
}

void UIGameOver::OnReviveRewarded() { reviveRequested_ = false; }

void UIGameOver::SkipRevive() { reviveSkiped = true; }

// --- navigation and payout -----------------------------------------------------------------

void UIGameOver::ShowNavigationPanel() {
  navigationShown_ = true;
  homeButtonScalable.Show(false, 1.1f, 0.5f);
  if (finalScore <= 0) return;
  CurrencyUIPanelSimple* counter = currencyPanel.Get();
  RectTransform* from = finalScoreScalable.RectTransform();
  if (!counter || !from) return;
  LivePage() = this;
  const uint32_t serial = gameOverSerial_;
  FloatingCloud::SpawnCurrency(kCloudKey, from, RectFor(counter), kCloudElements, "", [serial] {
    UIGameOver* page = LivePage().Get();
    // A cloud of an earlier game-over was settled when the next one was shown.
    if (!page || serial != page->gameOverSerial_ || page->rewardReceived) return;
    page->PayReward();
  });
}

void UIGameOver::PayReward() {
  rewardReceived = true;
  if (!CurrenciesController::Find(Currency::Type::Coins)) return;
  const int before = CurrenciesController::Get(Currency::Type::Coins);
  CurrenciesController::Add(Currency::Type::Coins, finalScore);
  const int after = CurrenciesController::Get(Currency::Type::Coins);
  // The counter counts up to the new balance rather than jumping, unless the balance
  // changes again meanwhile (then it shows what the change drew).
  CurrencyUIPanelSimple* counter = currencyPanel.Get();
  if (!counter || after <= before) return;
  LivePage() = this;
  counter->SetAmount(before, counter->useFormattedAmount);
  Tween::DoFloat(float(before), float(after), 0.4f, [after](float v) {
    UIGameOver* page = LivePage().Get();
    CurrencyUIPanelSimple* p = page ? page->currencyPanel.Get() : nullptr;
    if (!p || !CurrenciesController::Find(Currency::Type::Coins) ||
        CurrenciesController::Get(Currency::Type::Coins) != after)
      return;
    p->SetAmount(int(std::lround(v)), p->useFormattedAmount);
  }, 0, true);
}

void UIGameOver::HomeButton() {
  if (restarting_) return;
  if (!rewardReceived) PayReward();
  restarting_ = true;
  StartRoutine(RestartRoutine());
}

Routine UIGameOver::RestartRoutine() {
  // The finished run is saved before the scene goes.
  if (Initialiser::instance) co_await Initialiser::instance->SaveData(true, false);
  else LocalSave::StampAndForceSave();
  GameController::RestartGame(true);
}

void UIGameOver::ReplayButton() {
  if (restarting_) return;
  if (!rewardReceived) PayReward();
  restarting_ = true;
  GameController::RestartGame(false);
}

// --- the page's widgets --------------------------------------------------------------------

namespace {

const Color kGold = Color::FromRGBA8(255, 206, 72);
const Color kInk = Color::FromRGBA8(24, 20, 56);

Text* Label(Transform* parent, const char* name, std::string_view text, int size, Color color, Vector2 pos,
            Vector2 box) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color);
  t->SetFontStyle(FontStyle::Bold);
  t->SetOutlineSize(size >= 60 ? 4 : 2);
  t->outlineColor = kInk;
  t->raycastTarget = false;
  RectFor(t)->SetAnchoredPosition(pos);
  RectFor(t)->SetSizeDelta(box);
  return t;
}

// A label that shows a key's text and follows the language.
Text* KeyLabel(Transform* parent, const char* name, std::string_view key, int size, Color color, Vector2 pos,
               Vector2 box) {
  Text* t = Label(parent, name, "", size, color, pos, box);
  LocalizedText::Bind(t, key);
  return t;
}

}  // namespace

UIGameOver* UIGameOver::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("GameOverPage", 20);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIGameOver>();

  // The level stays in view behind a dim veil.
  Image* veil = UIFactory::CreateImage(root, "Veil", Color(0.02f, 0.02f, 0.08f, 0.5f), {}, true);
  veil->raycastTarget = false;
  KeyLabel(root, "Title", "GameOver_Title", 56, Color::FromRGBA8(255, 110, 110), {0, 268}, {900, 80});

  // The final score, big, and the best score with its label under it.
  GameObject* scoreBox = UIFactory::CreateObject("FinalScore", root);
  RectFor(scoreBox)->SetAnchoredPosition({0, 160});
  RectFor(scoreBox)->SetSizeDelta({640, 150});
  Text* score = Label(scoreBox->transform(), "Value", "0", 132, Color::white(), {0, 0}, {640, 150});
  RectFor(score)->Stretch();
  page->finalScoreText = score;
  page->finalScoreScalable.rect = RectFor(scoreBox);

  GameObject* bestBox = UIFactory::CreateObject("HighScore", root);
  RectFor(bestBox)->SetAnchoredPosition({0, 46});
  RectFor(bestBox)->SetSizeDelta({420, 92});
  page->highScoreLableText = KeyLabel(bestBox->transform(), "Label", "GameOver_Best", 30, kGold, {0, 24}, {420, 40});
  page->highScoreText = Label(bestBox->transform(), "Value", "0", 44, Color::white(), {0, -20}, {420, 52});
  page->highScoreScalabe.rect = RectFor(bestBox);

  // The revive offer: a question, the round revive button in its draining ring, and the
  // skip button at the bottom right (each slides off its own edge when the offer ends).
  Text* question = KeyLabel(root, "ReviveLabel", "GameOver_ReviveQuestion", 34, Color::white(), {0, -52}, {700, 46});
  page->reviveLableScalabe.rect = RectFor(question);

  constexpr float kReviveSize = 150, kRingSize = 188;
  Button* revive = UIFactory::CreateButton(root, "ReviveButton", "", {kReviveSize, kReviveSize}, Color::FromRGBA8(46, 196, 110));
  RectFor(revive)->SetAnchoredPosition({0, -172});
  if (auto* bg = revive->gameObject()->GetComponent<Image>()) bg->sprite = Sprite::RoundedRect(kReviveSize * 0.5f);
  Image* track = UIFactory::CreateImage(revive->transform(), "RingTrack", Color(1, 1, 1, 0.18f), Sprite::FromIcon(Icon::Ring));
  track->raycastTarget = false;
  RectFor(track)->SetSizeDelta({kRingSize, kRingSize});
  Image* ring = UIFactory::CreateImage(revive->transform(), "Ring", kGold, Sprite::FromIcon(Icon::Ring));
  ring->raycastTarget = false;
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = Image::kRadialTop;
  ring->fillClockwise = true;
  RectFor(ring)->SetSizeDelta({kRingSize, kRingSize});
  Image* video = UIFactory::CreateImage(revive->transform(), "VideoIcon", Color::white(), Sprite::FromIcon(Icon::Video));
  video->raycastTarget = false;
  video->preserveAspect = true;
  RectFor(video)->SetSizeDelta({64, 64});
  RectFor(video)->SetAnchoredPosition({0, 20});
  KeyLabel(revive->transform(), "Label", "GameOver_Revive", 28, Color::white(), {0, -28}, {kReviveSize, 36});
  page->reviveButton = revive;
  page->reviveFillImage = ring;
  page->reviveButtonScalable.rect = RectFor(revive);

  Button* skip = UIFactory::CreateButton(root, "SkipReviveButton", TextUtils::LocalizeTextView("GameOver_NoThanks"), {230, 68}, Color::FromRGBA8(92, 96, 128));
  LocalizedText::BindLabel(skip, "GameOver_NoThanks");
  RectFor(skip)->SetAnchors({1, 0}, {1, 0});
  RectFor(skip)->SetAnchoredPosition({-160, 64});
  page->skipReviveButton = skip;
  page->skipReviveButtonScalabe.rect = RectFor(skip);

  // Home: where the revive button stood, once the offer has gone.
  Button* home = UIFactory::CreateButton(root, "HomeButton", "", {250, 86}, Color::FromRGBA8(66, 133, 244));
  RectFor(home)->SetAnchoredPosition({0, -172});
  Image* house = UIFactory::CreateImage(home->transform(), "Icon", Color::white(), Sprite::FromIcon(Icon::Home));
  house->raycastTarget = false;
  house->preserveAspect = true;
  RectFor(house)->SetSizeDelta({46, 46});
  RectFor(house)->SetAnchoredPosition({-70, 0});
  KeyLabel(home->transform(), "Label", "GameOver_Home", 34, Color::white(), {24, 0}, {150, 50});
  page->homeButton = home;
  page->homeButtonScalable.rect = RectFor(home);

  // The coin counter at the top right: where the cloud lands; it follows the balance.
  CurrencyUIPanelSimple* balance = CurrencyUIPanelSimple::Build(root, "CoinBalance", {240, 72}, 60, 48);
  RectFor(balance)->SetAnchors({1, 1}, {1, 1});
  RectFor(balance)->SetAnchoredPosition({-170, -66});
  balance->updateOnChange = true;
  balance->useFormattedAmount = true;
  page->currencyPanel = balance;
  return page;
}
