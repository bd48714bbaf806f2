// UIStoreTab: one tab button of the store page. It shows the tab's name on the tab's
// colour; the selected tab is lit and cannot be pressed again, the others are dimmed and
// call back with their tab when pressed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/store/TabData.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIStoreTab : public engine::Component {
 public:
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> text;
  /// Shown while the tab is selected (the lit look).
  engine::Handle<engine::GameObject> enabledMask;
  /// Shown while it is not (the dimmed look).
  engine::Handle<engine::GameObject> disabledMask;
  engine::Handle<engine::Image> backImage;
  TabData* Data = nullptr;
  bool IsSelected = false;
  TabData::SimpleTabDelegate onTabSelected;

  /// Label = the text of the tab's name key, back colour = the tab's background colour.
  void Init(TabData* data, TabData::SimpleTabDelegate onTabSelected);
  void SetSelectedStatus(bool isSelected);
  /// The button: tells the owner which tab was chosen.
  void OnButtonClick();

  /// A tab button of `size` under parent.
  static UIStoreTab* Build(engine::Transform* parent, const char* name, engine::Vector2 size);
};
