// Dropdown: a list of strings with a selected index. The caption shows the selected
// option; a click opens the list over the page (a canvas sorted above everything, with
// a full-screen blocker beneath it that closes the list when tapped outside); choosing
// an item selects it, raises onValueChanged when the index changed and closes the list.
// The list scrolls when its items don't fit in maxListHeight.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle;

class Dropdown : public Selectable {
 public:
  /// Sorting order of an open list (its blocker sits one below).
  static constexpr int kListSortingOrder = 30000;

  UIEvent<int> onValueChanged;
  /// Label that shows the selected option.
  Handle<Text> captionText;

  // Look of the open list.
  float itemHeight = 56;
  float maxListHeight = 400;
  int itemFontSize = 28;
  Color listColor = Color::FromRGBA8(250, 250, 252);
  Color itemTextColor = Color::FromRGBA8(40, 40, 48);
  Color selectedItemColor = Color::FromRGBA8(214, 228, 255);
  Color checkColor = Color::FromRGBA8(40, 110, 230);

  /// Language of each option's text, by index (a language list shows every name in its
  /// own language, so Han characters get that region's glyphs); missing entries use the
  /// caption's language.
  std::vector<TextLanguage> optionLanguages;

  const std::vector<std::string>& options() const { return options_; }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& options);
  void AddOption(std::string option);

  int value() const { return value_; }
  /// Selects an index (clamped to the options); raises onValueChanged when it changed.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  /// Shows the selected option in the caption.
  void RefreshShownValue();

  /// Opens the list (does nothing when open or not interactable).
  void Show();
  /// Closes the list.
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  /// The open list's item toggles, in option order (empty when closed).
  const std::vector<Handle<Toggle>>& items() const { return items_; }
  /// The open list's root object (null when closed).
  GameObject* listObject() const { return list_.Get(); }

  void OnPointerClick(const PointerEventData&) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnItemChosen(int index);

  std::vector<std::string> options_;
  int value_ = 0;
  Handle<GameObject> blocker_, list_;
  std::vector<Handle<Toggle>> items_;
};

}  // namespace engine
