// UIGame: the in-run HUD page: the score at the top of the screen. The score's punch and
// "+N" animation come with the score display.
#pragma once

#include "engine/core/Object.h"
#include "game/ui/UIPage.h"

namespace engine { class Text; }

class UIGame : public UIPage {
 public:
  engine::Handle<engine::Text> scoreText;
  int shownScore = 0;

  /// Shows the new score; points is what was just added (0 only refreshes).
  void UpdateScoreText(int score, int points, float scale);

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;

  static UIGame* Build();
};
