// LoadingGraphics: the loading screen. It shows the publisher's logo while the start-up
// routine runs, then the developer's mark with a progress bar and the loading message
// while the game scene loads, and when loading finishes it fades away over 0.6 seconds
// and destroys itself. It survives scene changes (the game scene is built beneath it).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/TweenCase.h"

class LoadingGraphics : public engine::Component {
 public:
  static constexpr float kFadeDuration = 0.6f;

  engine::Text* loadingText = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Image* logoTarnwick = nullptr;
  engine::Image* logoDunmor = nullptr;
  /// The progress bar's fill (horizontal fill amount) and its percentage label, inside
  /// `loadingGroup` with the bar's frame; the group shows while the game scene loads.
  engine::Image* progressFill = nullptr;
  engine::Text* progressText = nullptr;
  engine::CanvasGroup* loadingGroup = nullptr;
  /// Fades with the text and the background (the logos and the bar).
  engine::CanvasGroup* contentGroup = nullptr;

  engine::Image* LogoTarnwick() const { return logoTarnwick; }
  engine::Image* LogoDunmor() const { return logoDunmor; }

  /// The live loading screen, or null once it has gone.
  static inline LoadingGraphics* instance = nullptr;

  /// Builds the loading screen (a canvas above every page) and returns its component.
  static LoadingGraphics* Build();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

  /// The bar's shown fraction (eased toward the flow's progress).
  float shownProgress() const { return shown_; }
  bool fading() const { return fading_; }

 private:
  void OnLoading(float state, const std::string& message);
  void OnLoadingFinished();
  void ShowLoadingView();

  int loadingListener_ = 0;
  int finishedListener_ = 0;
  bool loadingView_ = false;
  bool fading_ = false;
  float shown_ = 0;
  TweenCaseRef textFade_, backgroundFade_, contentFade_;
};
