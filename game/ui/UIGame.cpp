// UIGame: the HUD page and its layout.
#include "game/ui/UIGame.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/TweenExtensions.h"
#include "game/run/RunStats.h"
#include "game/run/ScoreAnimationController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/ui/UIController.h"

using namespace engine;

void UIGame::UpdateScoreText(int newScore, int addedPoints, float scale) {
  if (scoreAnimation) scoreAnimation->UpdateScore(newScore, addedPoints, scale);
}

void UIGame::ShowScoreText() {
  if (scoreAnimation) scoreAnimation->ShowScoreText();
}

void UIGame::HideScoreText() {
  if (scoreAnimation) scoreAnimation->HideScoreText();
}

void UIGame::Initialise() {
  CurrencyUIPanelSimple* panel = coinsPanel.Get();
  Currency* coins = CurrenciesController::Find(Currency::Type::Coins);
  if (!panel || !coins) return;
  panel->Initialise();  // the coin icon
  ShowRunCoins(false);
  // A coin collected in the run: its count is already up when the balance changes.
  coinsSubscription_ = coins->OnCurrencyChanged.AddListener([this](Currency&, int difference) {
    if (difference > 0 && isPageDisplayed) ShowRunCoins(true);
  });
}

void UIGame::OnDestroy() {
  if (!coinsSubscription_) return;
  if (Currency* coins = CurrenciesController::Find(Currency::Type::Coins))
    coins->OnCurrencyChanged.RemoveListener(coinsSubscription_);
  coinsSubscription_ = 0;
}

void UIGame::ShowRunCoins(bool pulse) {
  CurrencyUIPanelSimple* panel = coinsPanel.Get();
  if (!panel) return;
  panel->SetAmount(RunStats::lastCoins, true);
  if (pulse) DOPushScale(panel->transform(), 1.18f, 1.0f, 0.08f, 0.12f, Ease::Type::QuadOut, Ease::Type::QuadIn, 0, true);
}

void UIGame::PlayShowAnimation() {
  UIController::OnPageOpened(this);
  ShowScoreText();
  ShowRunCoins(false);
}

void UIGame::PlayHideAnimation() { UIController::OnPageClosed(this); }

namespace {

RectTransform* Place(Text* t, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size) {
  auto* rt = static_cast<RectTransform*>(t->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(pivot);
  rt->SetAnchoredPosition(position);
  rt->SetSizeDelta(size);
  return rt;
}

}  // namespace

UIGame* UIGame::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("GamePage", 5);
  auto* page = canvas->gameObject()->AddComponent<UIGame>();
  auto* anim = canvas->gameObject()->AddComponent<ScoreAnimationController>();
  page->scoreAnimation = anim;

  // The score: large, bold, outlined so it reads over bright and dark skies alike. It
  // starts transparent and fades in when the page shows.
  Text* score = UIFactory::CreateText(canvas->transform(), "Score", "0", 88, Color::white());
  score->SetFontStyle(FontStyle::Bold);
  score->SetOutlineSize(4);
  score->outlineColor = Color(0.05f, 0.05f, 0.12f, 0.85f);
  score->color.a = 0;
  anim->scoreTextRect = Place(score, {0.5f, 1}, {0.5f, 0.5f}, {0, -78}, {520, 120});
  anim->scoreText = score;
  page->scoreText = score;

  // Two "+N" labels right of the number, the second a little lower, so a new one never
  // covers the one still fading. They show at 0.65 opacity, so they are large, bright
  // and solidly outlined to stay readable through it.
  const Color plus = Color::FromRGBA8(255, 244, 190, 0);
  Text* plus1 = UIFactory::CreateText(canvas->transform(), "AdditionalScore1", "", 54, plus,
                                      TextAnchor::MiddleLeft);
  Text* plus2 = UIFactory::CreateText(canvas->transform(), "AdditionalScore2", "", 54, plus,
                                      TextAnchor::MiddleLeft);
  for (Text* t : {plus1, plus2}) {
    t->SetFontStyle(FontStyle::Bold);
    t->SetOutlineSize(4);
    t->outlineColor = Color(0.03f, 0.03f, 0.08f, 1.0f);
  }
  Place(plus1, {0.5f, 1}, {0, 0.5f}, {74, -58}, {280, 70});
  Place(plus2, {0.5f, 1}, {0, 0.5f}, {74, -108}, {280, 70});
  anim->additionalScoreText1 = plus1;
  anim->additionalScoreText2 = plus2;

  // The first points of a run would otherwise add their digits to the glyph cache (and
  // open the fonts' coverage tables) mid-play: lay every digit and sign out once, with
  // the score's and the labels' settings, while the first game scene is built. The cache
  // outlives the scene, so later builds skip this.
  static bool glyphsLaidOut = false;
  if (!glyphsLaidOut) {
    glyphsLaidOut = true;
    score->SetText("0123456789+-xX");
    score->preferredWidth();
    score->SetText("0");
    plus1->SetText("0123456789+-xX");
    plus1->preferredWidth();
    plus1->SetText("");
  }

  // The run's coins, top left, clear of the score in the middle.
  CurrencyUIPanelSimple* coins = CurrencyUIPanelSimple::Build(canvas->transform(), "RunCoins", {220, 64}, 52, 44);
  auto* coinsRect = static_cast<RectTransform*>(coins->transform());
  coinsRect->SetAnchors({0, 1}, {0, 1});
  coinsRect->SetAnchoredPosition({150, -62});
  page->coinsPanel = coins;
  return page;
}
