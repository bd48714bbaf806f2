// PopupPanel: the frame the services' pages share: a page canvas above the menu, a dimmed
// screen that takes every press meant for the pages beneath, a rounded panel with a gold
// rim that pops in and out, a title with an icon and a close button at the top right.
// UIPopupPage is a page in that frame.
#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Icons.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

/// Keeps a title's icon just left of the title's text, whatever its length: the pages bind
/// their titles to a key after the frame is built, and the text changes with the language.
/// Placed again only when the title's width changes (the width is the text's cached layout).
class TitleIconBeside : public engine::Component {
 public:
  engine::Handle<engine::Text> title;
  /// The gap between the icon's centre and the text's left edge.
  float gap = 40;
  void LateUpdate() override;
  void Place();

 private:
  float placedWidth_ = -1;
};

struct PopupPanel {
  engine::Canvas* canvas = nullptr;
  engine::Image* shade = nullptr;
  /// The panel that pops (scale), and its background the content goes on.
  engine::RectTransform* panel = nullptr;
  engine::Transform* content = nullptr;
  engine::Text* title = nullptr;
  engine::Button* closeButton = nullptr;

  /// Builds the frame on a canvas of its own at `sortingOrder` (Expand match: the whole
  /// panel stays on every screen shape).
  static PopupPanel Build(std::string_view name, int sortingOrder, engine::Vector2 size, std::string_view title,
                          engine::Icon icon);
};

/// The pop-ups' panel: an object "Panel" of `size` under `parent`, a rounded background in
/// a gold rim 4 px wide all round. `panel` is the rect that pops (scale), `content` the
/// background the widgets go on.
struct PopupPanelBody {
  engine::RectTransform* panel = nullptr;
  engine::Transform* content = nullptr;
  static PopupPanelBody Build(engine::Transform* parent, engine::Vector2 size);
};

/// A bold label with a dark outline, at `pos` with box `box`, in `parent`.
engine::Text* PanelLabel(engine::Transform* parent, std::string_view name, std::string_view text, int size,
                         engine::Vector2 pos, engine::Vector2 box, engine::Color color,
                         int anchor /* engine::TextAnchor */, bool bold = true);

/// A page in the frame: the panel pops in as the page shows and out as it hides (then the
/// page is closed), and the close button, with the button sound, closes the page.
class UIPopupPage : public UIPage {
 public:
  engine::Handle<engine::Button> closeButton;
  UIScalableObject panelScalable;

  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void CloseButton();

 protected:
  /// Takes the frame's panel (to pop) and its close button.
  void AttachFrame(const PopupPanel& frame);
  /// Shown, and its touch router on: the page answers the keys.
  bool TakingInput() const;
  /// The back key closes the page; the key goes no further, so the menu beneath does not
  /// ask to quit.
  void CloseOnBackKey();
};
