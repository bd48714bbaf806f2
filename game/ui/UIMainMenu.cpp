#include "game/ui/UIMainMenu.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/run/GameController.h"
#include "game/ui/UIController.h"

using namespace engine;

void UIMainMenu::SetEnergyChange(int energy) {
  if (Text* t = energyText.Get())
    t->SetText("ENERGY " + std::to_string(energy) + "/" + std::to_string(GameController::MaxEnergy()));
}

void UIMainMenu::Initialise() { SetEnergyChange(GameController::EnergyCount()); }

void UIMainMenu::PlayShowAnimation() {
  SetEnergyChange(GameController::EnergyCount());
  UIController::OnPageOpened(this);
}

void UIMainMenu::PlayHideAnimation() { UIController::OnPageClosed(this); }

void UIMainMenu::Update() {
  if (!isPageDisplayed) return;
  // "Tap to play" breathes, so the eye finds it.
  if (Text* t = hintText.Get()) {
    pulseTime_ += Time::unscaledDeltaTime();
    t->color.a = 0.7f + 0.3f * (0.5f + 0.5f * std::cos(pulseTime_ * 3.0f));
  }
  // A tap that lands on a widget above the menu (the loading screen, a pop-up) is not "tap to play".
  if (!Input::GetPointerDown() || Input::pointerUsedByUI()) return;
  GameController::OnStartGame();
}

UIMainMenu* UIMainMenu::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("MainMenuPage", 10);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIMainMenu>();
  Text* title = UIFactory::CreateText(root, "Title", "POGOVALE", 96, Color::white());
  title->SetOutlineSize(3);
  static_cast<RectTransform*>(title->transform())->SetAnchoredPosition({0, 200});
  static_cast<RectTransform*>(title->transform())->SetSizeDelta({900, 140});
  Text* energy = UIFactory::CreateText(root, "Energy", "", 36, Color::FromRGBA8(255, 214, 90));
  static_cast<RectTransform*>(energy->transform())->SetAnchoredPosition({0, 112});
  static_cast<RectTransform*>(energy->transform())->SetSizeDelta({600, 60});
  // Under the energy line, well above the platform tops the menu camera shows (on wide
  // screens too, where the page scales up with the width), and above the ball's bounce.
  Text* hint = UIFactory::CreateText(root, "Hint", "TAP TO PLAY", 42, Color::white());
  hint->SetFontStyle(FontStyle::Bold);
  hint->SetOutlineSize(3);
  hint->outlineColor = Color(0.03f, 0.03f, 0.08f, 0.9f);
  static_cast<RectTransform*>(hint->transform())->SetAnchoredPosition({0, 36});
  static_cast<RectTransform*>(hint->transform())->SetSizeDelta({700, 64});
  page->titleText = title;
  page->energyText = energy;
  page->hintText = hint;
  return page;
}
