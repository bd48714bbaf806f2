// StudioLogos: the publisher's and the developer's idents, drawn with images and labels.
#include "game/ui/StudioLogos.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

using namespace engine;

namespace studiologos {

namespace {

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

Image* Shape(Transform* parent, const char* name, Color color, const Sprite& sprite, Vector2 size,
             Vector2 position, float rotation = 0) {
  Image* img = UIFactory::CreateImage(parent, name, color, sprite);
  img->raycastTarget = false;
  RectOf(img)->SetSizeDelta(size);
  RectOf(img)->SetAnchoredPosition(position);
  if (rotation != 0) img->transform()->SetLocalRotation(Quaternion::Euler(0, 0, rotation));
  return img;
}

Text* Label(Transform* parent, const char* name, const char* text, int size, Color color,
            FontStyle style, Vector2 box, Vector2 position) {
  Text* t = UIFactory::CreateText(parent, name, text, size, color);
  t->SetFontStyle(style);
  RectOf(t)->SetSizeDelta(box);
  RectOf(t)->SetAnchoredPosition(position);
  return t;
}

// A logo's root: an empty, see-through image that holds the mark's parts.
Image* Root(Transform* parent, const char* name, Vector2 size) {
  Image* root = UIFactory::CreateImage(parent, name, Color(1, 1, 1, 0));
  root->raycastTarget = false;
  RectOf(root)->SetSizeDelta(size);
  return root;
}

}  // namespace

Image* BuildTarnwick(Transform* parent) {
  const Color teal = Color::FromRGBA8(72, 204, 190);
  const Color flame = Color::FromRGBA8(255, 156, 64);
  const Color core = Color::FromRGBA8(255, 226, 140);
  Image* root = Root(parent, "LogoTarnwick", {620, 380});
  Transform* t = root->transform();
  // The emblem: a flame standing on the still water of a mountain lake, inside a ring.
  Shape(t, "Ring", teal, Sprite::FromIcon(Icon::Ring), {170, 170}, {0, 92});
  Shape(t, "FlameTip", flame, Sprite::RoundedRect(6), {40, 40}, {0, 116}, 45);
  Shape(t, "Flame", flame, Sprite::FromIcon(Icon::Circle), {56, 56}, {0, 96});
  Shape(t, "FlameCore", core, Sprite::FromIcon(Icon::Circle), {24, 24}, {0, 90});
  Shape(t, "Water", teal, Sprite::RoundedRect(4), {92, 8}, {0, 58});
  Shape(t, "WaterLow", Color(teal.r, teal.g, teal.b, 0.55f), Sprite::RoundedRect(3), {56, 6}, {0, 46});
  // The wordmark with wide tracking, a rule and the studio line.
  Label(t, "Wordmark", "T A R N W I C K", 64, Color::white(), FontStyle::Bold, {620, 90}, {0, -40});
  Shape(t, "Rule", Color(teal.r, teal.g, teal.b, 0.7f), Sprite{}, {380, 3}, {0, -92});
  Label(t, "Line", "I N T E R A C T I V E", 22, Color::FromRGBA8(170, 184, 196), FontStyle::Normal,
        {620, 40}, {0, -122});
  return root;
}

Image* BuildDunmor(Transform* parent) {
  const Color amber = Color::FromRGBA8(246, 178, 66);
  const Color night = Color::FromRGBA8(16, 18, 26);
  Image* root = Root(parent, "LogoDunmor", {600, 170});
  Transform* t = root->transform();
  // The mark: a keep on a hill, as nested diamonds with a gate.
  Shape(t, "Hill", amber, Sprite::RoundedRect(16), {104, 104}, {-206, 0}, 45);
  Shape(t, "Keep", night, Sprite::RoundedRect(8), {54, 54}, {-206, 0}, 45);
  Shape(t, "Gate", amber, Sprite::RoundedRect(5), {16, 28}, {-206, -6});
  // The wordmark: heavy lower case, the studio line in the mark's colour beneath it.
  Label(t, "Wordmark", "dunmor", 96, Color::white(), FontStyle::Bold, {400, 120}, {70, 14});
  Label(t, "Line", "S T U D I O", 22, amber, FontStyle::Bold, {400, 36}, {70, -58});
  return root;
}

}  // namespace studiologos
