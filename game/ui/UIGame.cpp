#include "game/ui/UIGame.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/ui/UIController.h"

using namespace engine;

void UIGame::UpdateScoreText(int score, int, float) {
  shownScore = score;
  if (Text* t = scoreText.Get()) t->SetText(std::to_string(score));
}

void UIGame::Initialise() { UpdateScoreText(0, 0, 1); }
void UIGame::PlayShowAnimation() { UIController::OnPageOpened(this); }
void UIGame::PlayHideAnimation() { UIController::OnPageClosed(this); }

UIGame* UIGame::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("GamePage", 5);
  auto* page = canvas->gameObject()->AddComponent<UIGame>();
  Text* score = UIFactory::CreateText(canvas->transform(), "Score", "0", 80, Color::white());
  score->SetOutlineSize(3);
  auto* rt = static_cast<RectTransform*>(score->transform());
  rt->SetAnchorMin({0.5f, 1});
  rt->SetAnchorMax({0.5f, 1});
  rt->SetAnchoredPosition({0, -70});
  rt->SetSizeDelta({500, 110});
  page->scoreText = score;
  return page;
}
