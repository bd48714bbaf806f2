// FloatingMessage: a short message panel over every page ("No connection", ...). It
// shows for 1.5 x m seconds, fades over 0.5 x m seconds and hides; a tap fades it at once
// in 0.3 seconds. The start-up module makes its canvas and calls Init; until then a
// request logs an error and shows nothing. Its timings run on real time, so a message
// shown while the game is paused still goes away.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/TweenCase.h"

class FloatingMessage : public engine::Component {
 public:
  static constexpr float kShowTime = 1.5f;   // x the time multiplier
  static constexpr float kFadeTime = 0.5f;   // x the time multiplier
  static constexpr float kTapFadeTime = 0.3f;

  /// The initialised instance, or null.
  static inline FloatingMessage* floatingMessage = nullptr;

  engine::RectTransform* windowRectTransform = nullptr;
  engine::CanvasGroup* windowCanvasGroup = nullptr;
  engine::Text* floatingText = nullptr;
  engine::Image* panelImage = nullptr;
  /// Space around the text inside the panel, in canvas units (x each side, y each side).
  engine::Vector2 panelPadding{36, 20};
  TweenCaseRef animationTweenCase;

  /// Registers this instance and makes the panel react to a tap.
  void Init();
  /// Shows the message; timeMultiplier scales how long it stays and fades.
  static void ShowMessage(const std::string& message, float timeMultiplier = 1);
  /// Shows the text of a string-table key; while it is up it follows the language (the
  /// panel fits the new text).
  static void ShowLocalizedMessage(std::string_view key, float timeMultiplier = 1);
  /// Fades the panel away at once (a tap on it).
  void OnPanelClick();

  /// Whether the window is showing (tests).
  bool IsShown() const;

  void OnDestroy() override;

  /// Registers the template "FloatingMessageCanvas" (the message canvas with its panel).
  static void RegisterTemplate();

 private:
  void Show(std::string_view message, float timeMultiplier);
  void FitPanelNextFrame();
  int languageSubscription_ = -1;
  void FitPanel();
  void FadeOut(float duration);
  void Hide();
};
