// UIMainMenu: the main menu page. Shows the title, the energy and "tap to play"; a tap on
// the screen starts a run. The menu's buttons, quit prompt and energy countdown come with
// the full menu.
#pragma once

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"

namespace engine { class Text; }

class UIMainMenu : public UIPage {
 public:
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> energyText;
  engine::Handle<engine::Text> hintText;

  /// Shows the energy count.
  void SetEnergyChange(int energy);

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void Update() override;

  /// Builds the page's widgets on its canvas.
  static UIMainMenu* Build();

 private:
  float pulseTime_ = 0;
};
