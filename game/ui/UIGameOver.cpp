#include "game/ui/UIGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/run/GameController.h"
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
  return page;
}
