// SkinLooks: the skins' look table and the templates built from it.
#include "game/store/SkinLooks.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"
#include "game/level/TemplateParts.h"
#include "game/run/SkinBehaviour.h"
#include "game/scenes/SoundSet.h"

using namespace engine;

namespace game {

namespace {

constexpr Color C8(int r, int g, int b) { return Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

const std::array<SkinLook, 12> kLooks = {{
    {"Sunny", C8(255, 196, 64), C8(255, 244, 200), "thump"},
    {"Pebble", C8(128, 128, 132), C8(200, 200, 196), "wood"},
    {"Ember", C8(255, 110, 30), C8(255, 220, 120), "thump"},
    {"Frost", C8(150, 215, 255), C8(240, 250, 255), "glass"},
    {"Tide", C8(30, 190, 180), C8(190, 255, 245), "squish"},
    {"Volt", C8(250, 240, 40), C8(190, 110, 255), "metal"},
    {"Meadow", C8(80, 200, 70), C8(220, 255, 150), "pop"},
    {"Titan", C8(190, 130, 60), C8(255, 215, 150), "metal"},
    {"Wisp", C8(225, 235, 255), C8(255, 255, 255), "boing"},
    {"Nebula", C8(90, 40, 160), C8(255, 230, 255), "drum"},
    {"Phoenix", C8(210, 30, 40), C8(255, 200, 60), "drum"},
    {"Aurora", C8(120, 255, 200), C8(255, 140, 240), "glass"},
}};

GameObject* BuildGraphics(const SkinLook& look, Transform* parent) {
  GameObject* g = GameObject::Create("BallGraphics", parent);
  g->layer = RenderLayers::kPlayer;
  g->AddComponent<MeshRenderer>(Mesh::Sphere(), Unlit(look.base, "Ball"));
  g->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  GameObject* shine = GameObject::Create("Shine", g->transform());
  shine->layer = RenderLayers::kPlayer;
  shine->AddComponent<MeshRenderer>(Mesh::Sphere(), Unlit(look.accent, "BallShine"));
  shine->transform()->SetLocalPosition({-0.18f, 0.18f, -0.3f});
  shine->transform()->SetLocalScale({0.35f, 0.35f, 0.35f});
  return g;
}

// The template names, made once at registration: building a skin allocates no names.
struct LookNames {
  std::string root, graphics;
};
std::array<LookNames, kLooks.size()>& Names() {
  static std::array<LookNames, kLooks.size()> names;
  return names;
}

GameObject* BuildSkin(const SkinLook& look, const LookNames& names, Transform* parent) {
  GameObject* d = GameObject::Create(names.root, parent);
  auto* skin = d->AddComponent<SkinBehaviour>();
  skin->prefab = Templates::Get(names.graphics);
  skin->hitEffectColor = look.base;
  skin->rotationMode = RotationMode::Spin;
  const auto& sounds = LandingSounds(look.landingSounds);
  skin->hitSounds.assign(sounds.begin(), sounds.end());
  return d;
}

}  // namespace

std::span<const SkinLook> SkinLooks() { return kLooks; }

const SkinLook* FindSkinLook(std::string_view name) {
  if (name.starts_with("Skin.")) name.remove_prefix(5);
  if (name.ends_with(".Graphics")) name.remove_suffix(9);
  for (const SkinLook& look : kLooks)
    if (name == look.name) return &look;
  return nullptr;
}

void RegisterSkinLookTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  for (size_t i = 0; i < kLooks.size(); ++i) {
    const SkinLook* l = &kLooks[i];
    LookNames* n = &Names()[i];
    n->root = std::string("Skin.") + l->name;
    n->graphics = n->root + ".Graphics";
    Templates::Register(n->graphics, [l](Transform* parent) { return BuildGraphics(*l, parent); });
    Templates::Register(n->root, [l, n](Transform* parent) { return BuildSkin(*l, *n, parent); });
  }
}

}  // namespace game
