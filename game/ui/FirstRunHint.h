// FirstRunHint: the two lines a first-time player needs, shown over the run: "tap to
// slam" and "land on the glowing columns". Each line goes once the player has done what
// it says (a slam of their own; a combo landing); when both are done the hint fades out
// and is remembered as done, so it never shows again on this device. Until then it shows
// in every run, and it hides whenever no run is active (menu, game-over page).
#pragma once

#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

class FirstRunHint : public engine::Component {
 public:
  /// The game scene's hint.
  static inline FirstRunHint* instance = nullptr;
  /// Text keys of the two lines.
  static constexpr const char* kSlamKey = "Hint_TapToSlam";
  static constexpr const char* kComboKey = "Hint_LandOnGlowingColumns";

  engine::CanvasGroup* group = nullptr;
  engine::RectTransform* plate = nullptr;
  engine::Text* slamLine = nullptr;
  engine::Text* comboLine = nullptr;
  /// Seconds to fade the hint and a finished line in or out.
  float fadeTime = 0.3f;

  /// The player slammed / scored a combo landing during a run.
  bool slamDone = false;
  bool comboDone = false;
  /// Both were done, now or in an earlier game: the hint is finished for good.
  bool finished = false;

  /// The hint is on screen (at any opacity above zero) and its lines.
  bool IsShown() const;
  bool IsSlamLineShown() const;
  bool IsComboLineShown() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// The hint's canvas for the game scene.
  static FirstRunHint* Build();

 private:
  float alpha_ = 0, slamAlpha_ = 1, comboAlpha_ = 1, pulse_ = 0;
};
