// FloatingText: a combo text near the ball. Count texts ("COMBO X7", "MISS") rise and fade
// over visibleTime (four times faster once the other count text takes over); tier texts
// ("AMAZING!", "FEVER!", ...) pop in with a slight random tilt, hold, and fade. While a
// tier text is popping in (its first 0.7 s) count texts are not shown at all.
//
// The component sits on the label's object; Init activates it and the text deactivates
// itself when its animation ends.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/framework/TweenCase.h"

namespace engine {
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class ComboVisualizer;

class FloatingText : public engine::Component {
 public:
  enum class TextStyle : int { Normal = 0, BasicState = 1, MiddleState = 2, UltraState = 3, ComboBreak = 4 };

  /// The look of one style.
  struct TextLookSettings {
    int fontSize = 60;
    /// Direction and share of movingSpeed the text rises with (negative: sinks).
    float vertMoveCoef = 1;
    float outlineSize = 3;
    engine::Color textColor = engine::Color::white();
  };

  /// The last floating text created.
  static inline FloatingText* instance = nullptr;
  /// A tier text is popping in: count texts are suppressed.
  static inline bool hideNormalText = false;
  /// Set by a tier text: the next Init of any floating text re-applies its style.
  static inline bool reinitStyle = false;

  /// Canvas units per second.
  float movingSpeed = 100;
  /// Seconds a count text stays.
  float visibleTime = 1;
  engine::Text* textRef = nullptr;
  /// Gives the text colour of the current combo tier (ComboVisualizer::instance if unset).
  ComboVisualizer* comboVisualizer = nullptr;
  TextLookSettings normalLook, basicStateLook, middleStateLook, ultraStateLook, comboBreakLook;
  engine::Vector2 startPosition{};
  TextStyle currentStyle = TextStyle::Normal;
  bool axcelerateFade = false;
  float outlineNormalAlpha = 1;
  float vertDirectionCoef = 1;

  /// Shows the text in the style's look and starts its animation; the last two arguments
  /// are ignored (the fields are used).
  void Init(std::string_view textToDisplay, TextStyle style, float movingSpeed = 0, float visibleTime = 0);
  /// The text fades four times as fast from now on.
  void AxcelerateFade() { axcelerateFade = true; }
  /// Applies the style's font size and direction.
  void InitStyle(TextStyle style);
  /// Colours the label with the current combo tier's text colour.
  void InitColor();
  /// The look of a style (ComboBreak for any value past the tiers).
  const TextLookSettings& GetLookSettings(TextStyle style) const;

  /// A count text is rising and fading.
  bool IsFloating() const { return floating_; }
  /// The text shown last (what a player reads), and how many times Init ran.
  const engine::ObjectName& lastText() const { return lastText_; }
  int shownCount() const { return shownCount_; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StartFloat();
  void StepFloat(float dt);
  void StartScaledAppearance();
  void KillAppearance();
  void ReleaseHideNormalText();
  engine::RectTransform* rect() const;

  engine::ObjectName lastText_;  // recycled, as the label's own text
  int shownCount_ = 0;
  TweenCaseRef appearTween_, fadeTween_;
  bool holdsHideNormalText_ = false;
  // The float runs in Update rather than as a routine, so showing a count text (every
  // combo landing) allocates nothing.
  bool floating_ = false;
  float floatTimer_ = 0, floatAlpha_ = 1;
};

/// The three combo texts of the game scene on their own screen canvas, placed above and
/// right of where the ball flies: two count texts and the tier text.
struct ComboTexts {
  FloatingText* countText1 = nullptr;
  FloatingText* countText2 = nullptr;
  FloatingText* stateText = nullptr;
};
ComboTexts BuildComboTexts();
