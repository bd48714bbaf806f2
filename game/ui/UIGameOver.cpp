#include "game/ui/UIGameOver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/Tween.h"
#include "game/run/GameController.h"
#include "game/run/RunStats.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrenciesHelper.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "game/shell/LocalSave.h"
#include "game/ui/UIController.h"

using namespace engine;

void UIGameOver::ShowGameOverPanel(int score, int highScore, bool newHighScore, bool enableRevive) {
  lastScore = score;
  lastHighScore = highScore;
  lastNewHighScore = newHighScore;
  lastEnableRevive = enableRevive;
  ++shownCount;
  if (Text* t = scoreText.Get()) t->SetText(std::to_string(score));
  if (Text* t = bestText.Get()) t->SetText((newHighScore ? "NEW BEST " : "BEST ") + std::to_string(highScore));
  PresentRunCoins();
}

void UIGameOver::Initialise() {
  if (!CurrenciesController::Find(Currency::Type::Coins)) return;
  if (CurrencyUIPanelSimple* p = currencyPanel.Get()) p->Initialise();
  if (CurrencyUIPanelSimple* p = runCoinsPanel.Get()) {
    p->Initialise();
    p->gameObject()->SetActive(false);
  }
}

void UIGameOver::PresentRunCoins() {
  CurrencyUIPanelSimple* balance = currencyPanel.Get();
  CurrencyUIPanelSimple* source = runCoinsPanel.Get();
  if (!balance || !source || !CurrenciesController::Find(Currency::Type::Coins)) return;
  const int runCoins = RunStats::lastCoins;
  const int fresh = runCoins - coinsPresented_;
  coinsPresented_ = runCoins;
  source->gameObject()->SetActive(runCoins > 0);
  if (Text* t = source->Text()) t->SetText("+" + CurrenciesHelper::Format(runCoins));
  const int total = CurrenciesController::Get(Currency::Type::Coins);
  const bool flies = fresh > 0 && FloatingCloud::FindCase(FloatingCloud::StringToHash("Coins"));
  if (!flies) {
    balance->Redraw();
    return;
  }
  // The counter starts from the balance before this run's coins and counts up to the
  // balance when the first coin lands, while the rest land and pulse it.
  const int from = total - fresh;
  balance->SetAmount(from, balance->useFormattedAmount);
  Handle<CurrencyUIPanelSimple> target(balance);
  const int elements = std::min(fresh, maxCloudElements);
  auto* sourceRect = static_cast<RectTransform*>(source->Icon() ? source->Icon()->transform() : source->transform());
  FloatingCloud::SpawnCurrency("Coins", sourceRect, static_cast<RectTransform*>(balance->transform()), elements, "",
                               [target, from, total] {
                                 Tween::DoFloat(float(from), float(total), 0.3f, [target](float v) {
                                   if (CurrencyUIPanelSimple* p = target.Get())
                                     p->SetAmount(int(std::lround(v)), p->useFormattedAmount);
                                 }, 0, true);
                               });
}

void UIGameOver::PlayShowAnimation() {
  shownAt_ = float(Time::unscaledTime());
  GameController::EnableLowpassMusicEffect();
  UIController::OnPageOpened(this);
}

void UIGameOver::PlayHideAnimation() { UIController::OnPageClosed(this); }

void UIGameOver::Update() {
  // A short pause first, so the tap that was meant for the ball doesn't restart at once.
  if (!isPageDisplayed || float(Time::unscaledTime()) - shownAt_ < 0.6f) return;
  if (Input::GetPointerDown()) {
    LocalSave::StampAndForceSave();  // the finished run is saved before the next begins
    GameController::RestartGame(true);
  }
}

UIGameOver* UIGameOver::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("GameOverPage", 20);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIGameOver>();
  auto place = [](Text* t, Vector2 pos, Vector2 size) {
    auto* rt = static_cast<RectTransform*>(t->transform());
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
  };
  Text* title = UIFactory::CreateText(root, "Title", "GAME OVER", 84, Color::FromRGBA8(255, 90, 90));
  title->SetOutlineSize(3);
  place(title, {0, 190}, {900, 120});
  Text* score = UIFactory::CreateText(root, "Score", "0", 110, Color::white());
  score->SetOutlineSize(3);
  place(score, {0, 50}, {600, 140});
  Text* best = UIFactory::CreateText(root, "Best", "", 40, Color::FromRGBA8(255, 214, 90));
  place(best, {0, -60}, {700, 60});
  Text* hint = UIFactory::CreateText(root, "Hint", "TAP TO PLAY AGAIN", 40, Color::white());
  place(hint, {0, -230}, {800, 60});
  page->titleText = title;
  page->scoreText = score;
  page->bestText = best;
  page->hintText = hint;

  // The balance at the top right; the run's coins under the best score.
  CurrencyUIPanelSimple* balance = CurrencyUIPanelSimple::Build(root, "CoinBalance", {240, 72}, 60, 48);
  auto* balanceRect = static_cast<RectTransform*>(balance->transform());
  balanceRect->SetAnchors({1, 1}, {1, 1});
  balanceRect->SetAnchoredPosition({-170, -66});
  balance->updateOnChange = true;
  balance->useFormattedAmount = true;
  CurrencyUIPanelSimple* run = CurrencyUIPanelSimple::Build(root, "RunCoins", {200, 60}, 50, 42);
  static_cast<RectTransform*>(run->transform())->SetAnchoredPosition({10, -140});
  if (Text* t = run->Text()) t->color = Color::FromRGBA8(255, 214, 90);
  page->currencyPanel = balance;
  page->runCoinsPanel = run;
  return page;
}
