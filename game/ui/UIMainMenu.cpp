#include "game/ui/UIMainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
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
  // A tap that lands on a widget above the menu (the loading screen, a pop-up) is not "tap to play".
  if (!isPageDisplayed || !Input::GetPointerDown() || Input::pointerUsedByUI()) return;
  GameController::OnStartGame();
}

UIMainMenu* UIMainMenu::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("MainMenuPage", 10);
  Transform* root = canvas->transform();
  auto* page = canvas->gameObject()->AddComponent<UIMainMenu>();
  Text* title = UIFactory::CreateText(root, "Title", "POGOVALE", 96, Color::white());
  title->SetOutlineSize(3);
  static_cast<RectTransform*>(title->transform())->SetAnchoredPosition({0, 170});
  static_cast<RectTransform*>(title->transform())->SetSizeDelta({900, 140});
  Text* energy = UIFactory::CreateText(root, "Energy", "", 36, Color::FromRGBA8(255, 214, 90));
  static_cast<RectTransform*>(energy->transform())->SetAnchoredPosition({0, 70});
  static_cast<RectTransform*>(energy->transform())->SetSizeDelta({600, 60});
  Text* hint = UIFactory::CreateText(root, "Hint", "TAP TO PLAY", 44, Color::white());
  static_cast<RectTransform*>(hint->transform())->SetAnchoredPosition({0, -230});
  static_cast<RectTransform*>(hint->transform())->SetSizeDelta({700, 70});
  page->titleText = title;
  page->energyText = energy;
  page->hintText = hint;
  return page;
}
