// UISignInDialog: the interactive sign-in. A panel above the loading screen (the sign-in
// runs during the start-up logo) with a title, a line saying what the account is for, the
// player-name field, "OK" and "Cancel".
//
// OK is active only with a valid name: 1 to 24 characters once the spaces around it are
// trimmed. Keyboard: the field has the focus as soon as the dialog shows, so typing goes
// straight in; Enter is OK (when the name is valid), Escape is Cancel, Tab moves between the
// field and the buttons. Pointer: the field, the two buttons; the dimmed screen around the
// panel takes every other press.
//
// Each Ask is answered once: with the trimmed name, or with nothing when the player
// cancels. The dialog hides before the answer runs, so an answer may ask again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class InputField;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class UISignInDialog : public engine::Component {
 public:
  using Answer = std::function<void(std::optional<std::string> name)>;

  /// Above the loading screen (1000), below the busy layer.
  static constexpr int kSortingOrder = 1050;
  static constexpr int kMaxNameLength = 24;
  /// Seconds of the panel's entrance (unscaled time: the dialog needs no tween engine).
  static constexpr float kEntranceTime = 0.22f;

  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::CanvasGroup> group;
  engine::Handle<engine::RectTransform> panel;
  engine::Handle<engine::Text> titleText;
  engine::Handle<engine::Text> messageText;
  engine::Handle<engine::Text> ruleText;
  engine::Handle<engine::InputField> nameField;
  engine::Handle<engine::Button> okButton;
  engine::Handle<engine::Button> cancelButton;
  /// A ring around the widget that has the keyboard focus.
  engine::Handle<engine::Image> focusRing;

  /// The name a typed text stands for: the text without the spaces around it.
  static std::string TrimmedName(std::string_view typed);
  /// Whether it makes a valid name: 1 to kMaxNameLength characters after trimming.
  static bool IsValidName(std::string_view typed);

  /// Shows the dialog with an empty field and keeps `answer`. Asked again while shown, the
  /// earlier answer gets nothing (cancelled) and the new one waits.
  void Ask(Answer answer);
  bool IsShown() const;
  /// OK: answers the trimmed name and hides; does nothing while the name is not valid.
  void Confirm();
  /// Cancel: answers nothing and hides.
  void Cancel();

  /// Builds the dialog, hidden, on its own root canvas under `parent` (the start-up object).
  static UISignInDialog* Build(engine::Transform* parent);

  /// While shown: Escape cancels, the focus ring follows the focus and the entrance plays.
  void Update() override;

 private:
  void Finish(std::optional<std::string> name);
  /// OK and the name rule's hint follow the field's text.
  void RefreshValidity();
  void PlaceFocusRing();

  Answer answer_;
  float shownFor_ = 0;
};
