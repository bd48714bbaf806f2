// UIFactory: builders for the common widgets with sensible looks, the building blocks
// pages are made of (a canvas with its scaler and raycaster, an image, a label, a button
// with a label, a toggle with a check mark, a drop-down, a text field, a scroll view).
//
// Every object gets a RectTransform at its parent's centre; callers then set anchors,
// size and position. Builders work the same headless.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Toggle;
class Transform;

class UIFactory {
 public:
  /// An object with a RectTransform under parent (or at the scene root).
  static GameObject* CreateObject(std::string_view name, Transform* parent = nullptr);
  /// A root canvas (Canvas, CanvasScaler scaling with the screen, GraphicRaycaster),
  /// fitted to the screen at once.
  static Canvas* CreateCanvas(std::string_view name, int sortingOrder = 0,
                              Vector2 referenceResolution = {1280, 720}, float match = 0);
  /// An image of a colour (and sprite), stretched over the parent when `stretch`.
  static Image* CreateImage(Transform* parent, std::string_view name, Color color,
                            const Sprite& sprite = {}, bool stretch = false);
  static Text* CreateText(Transform* parent, std::string_view name, std::string_view text,
                          int fontSize = 32, Color color = Color::white(),
                          TextAnchor alignment = TextAnchor::MiddleCenter);
  /// A rounded button of the given size with a centred label.
  static Button* CreateButton(Transform* parent, std::string_view name, std::string_view label,
                              Vector2 size = {240, 72}, Color color = Color::FromRGBA8(66, 133, 244));
  /// A switch: a rounded box with a check mark and a label on its right.
  static Toggle* CreateToggle(Transform* parent, std::string_view name, std::string_view label,
                              bool isOn = false);
  static Dropdown* CreateDropdown(Transform* parent, std::string_view name,
                                  const std::vector<std::string>& options,
                                  Vector2 size = {420, 64});
  /// A one-line text field: a rounded background, the text clipped to an inner area, a
  /// greyed placeholder and a caret, all at the given font size.
  static InputField* CreateInputField(Transform* parent, std::string_view name, std::string_view placeholder,
                                      Vector2 size = {520, 72}, int fontSize = 34);
  /// A vertical scroll view: the ScrollRect's object with a clipped viewport and a
  /// content rectangle anchored at the top (returned through `content`).
  static ScrollRect* CreateScrollView(Transform* parent, std::string_view name, Vector2 size,
                                      RectTransform** content = nullptr);
};

}  // namespace engine
