// LevelTemplates: how the platforms and the level's markers look and are put together.
// Every platform's top face is at its object's y (the column mesh hangs below it), so a
// column placed at the queue height is flush with its run's collision box. Looks come
// from the shared materials of the reference controller, so the colour presets recolour
// every platform of a kind at once: foreground columns blue, combo columns pink, jump
// pads light with a white pad and white chevrons on their face (a shape cue that stays
// when a jump pad takes the combo look), spikes red and tall, see-through runs rimmed,
// the shield pads a cyan glass that only shows when hit, the background darker and fogged.
#include "game/level/LevelTemplates.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/PoolSettings.h"
#include "game/level/BGPlatformsController.h"
#include "game/level/ColorsController.h"
#include "game/level/BackgroundPlatformData.h"
#include "game/level/Disabler.h"
#include "game/level/InvisiblePlatformBehaviour.h"
#include "game/level/JumpPlatfromBehaviour.h"
#include "game/level/LevelBorderBehaviour.h"
#include "game/level/MovingPlatformBehaviour.h"
#include "game/level/Platform.h"
#include "game/level/ShieldPlaformBehaviour.h"
#include "game/level/SpawnController.h"
#include "game/level/SpawnSettingsHandler.h"
#include "game/level/TemplateParts.h"
#include "game/run/CameraController.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/ReferenceController.h"

using namespace engine;

namespace game {

namespace {

// --- looks -------------------------------------------------------------------------------

std::shared_ptr<Material> Gradient(Color high, Color low, const char* name) {
  auto m = Material::Create(Shader::PlatformGradient(), name);
  m->SetColor("_ColorHigh", high);
  m->SetColor("_ColorLow", low);
  m->SetColor("_ColorX", Color(0.75f, 0.75f, 0.8f, 1));
  m->SetColor("_ColorY", Color(1.25f, 1.25f, 1.25f, 1));
  m->SetFloat("_yPosLow", -8);
  m->SetFloat("_yPosHigh", 0.5f);
  m->SetFloat("_GradientStrength", 1);
  m->SetFloat("_EmissiveStrengh", 0.1f);
  return m;
}

std::shared_ptr<Material> Rim(Color main, Color rim, const char* name) {
  auto m = Material::Create(Shader::InvisibleRim(), name);
  m->SetColor("_MainColor", main);
  m->SetColor("_RimColor", rim);
  return m;
}

// The scene's shared looks when there is one, else the level's own (tests, tools).
struct Looks {
  std::shared_ptr<Material> normal, jump, jumpPad, spikes, invisible, shield, background, guide;
};

Looks& OwnLooks() {
  static Looks looks = [] {
    Looks l;
    l.normal = Gradient(Color::FromRGBA8(96, 132, 255), Color::FromRGBA8(20, 24, 60), "Platform");
    l.jump = Gradient(Color::FromRGBA8(110, 230, 140), Color::FromRGBA8(16, 50, 30), "JumpPlatform");
    l.jumpPad = Unlit(Color::FromRGBA8(246, 255, 246), "JumpPad");
    l.spikes = Unlit(Color::FromRGBA8(255, 84, 104), "Spikes");
    l.invisible = Rim(Color(0.6f, 0.8f, 1.0f, 0.15f), Color(0.85f, 0.95f, 1.0f, 1), "InvisiblePlatform");
    l.shield = Rim(Color(0.35f, 0.9f, 1.0f, 0.35f), Color(0.7f, 1.0f, 1.0f, 1), "ShieldPlatform");
    l.background = Gradient(Color::FromRGBA8(62, 76, 134), Color::FromRGBA8(32, 42, 82), "BackgroundPlatform");
    l.guide = Unlit(Color::FromRGBA8(170, 200, 255), "Guideline");
    return l;
  }();
  return looks;
}

Looks CurrentLooks() {
  Looks l = OwnLooks();
  if (ReferenceController* r = ReferenceController::instance) {
    if (r->normalPlatformMaterial) l.normal = r->normalPlatformMaterial;
    if (r->jumpPlatformMaterial) l.jump = r->jumpPlatformMaterial;
    if (r->spikedPlatformMaterial) l.spikes = r->spikedPlatformMaterial;
    if (r->invisiblePlatformMaterial) l.invisible = r->invisiblePlatformMaterial;
    if (r->backgroundPlatformMaterial) l.background = r->backgroundPlatformMaterial;
  }
  return l;
}

// A row of three pyramids standing on y = 0 across one column, their faces lit flat. Tall
// enough (0.62, over 40 pixels at 720p from the run camera) to read as a hazard at a glance.
const std::shared_ptr<Mesh>& SpikesMesh() {
  static const std::shared_ptr<Mesh> mesh = [] {
    std::vector<MeshVertex> v;
    std::vector<uint16_t> idx;
    const float h = 0.62f, half = 1.0f / 6.0f, depth = 0.45f;
    auto tri = [&](Vector3 a, Vector3 b, Vector3 c) {
      Vector3 n = Vector3::Cross(b - a, c - a).normalized();
      uint16_t base = uint16_t(v.size());
      v.push_back({a, n, {0, 1}});
      v.push_back({b, n, {1, 1}});
      v.push_back({c, n, {0.5f, 0}});
      idx.insert(idx.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
    };
    for (int i = 0; i < 3; ++i) {
      float cx = -1.0f / 3.0f + float(i) / 3.0f;
      Vector3 apex{cx, h, 0};
      Vector3 fl{cx - half, 0, -depth}, fr{cx + half, 0, -depth}, bl{cx - half, 0, depth}, br{cx + half, 0, depth};
      tri(fl, apex, fr);  // front (toward the camera)
      tri(fr, apex, br);  // right
      tri(br, apex, bl);  // back
      tri(bl, apex, fl);  // left
    }
    return Mesh::Create("Spikes", std::move(v), std::move(idx));
  }();
  return mesh;
}

// The root of a platform column: its kind, the box its run may use (off until the
// generator sizes it) and a column mesh whose top face is at the root's y.
template <class P>
P* Column(GameObject* root, PlatformType type, const std::shared_ptr<Material>& look, bool withBox = true) {
  root->tag = "Platform";
  if (withBox) {
    auto* box = root->AddComponent<BoxCollider2D>();
    box->SetSize({1, 2});
    box->SetOffset({0, -1});
    box->SetEnabled(false);
  }
  auto* platform = root->AddComponent<P>();
  platform->type = type;
  if (look) {
    GameObject* g = Part("Graphics", root->transform(), Mesh::Column(), look, {0, -0.5f, 0}, {1, 1, 1});
    platform->meshRenderer = g->GetComponent<MeshRenderer>();
  }
  return platform;
}

// Two upward chevrons on the column's face toward the camera, just under the top: the
// jump pad reads as "up" by its shape, whatever the colours.
void AddChevrons(Transform* column, const std::shared_ptr<Material>& look) {
  constexpr float kArm = 0.46f, kThick = 0.11f, kAngle = 40.0f;
  const float dx = 0.5f * kArm * std::cos(kAngle * Mathf::Deg2Rad) - 0.5f * kThick * std::sin(kAngle * Mathf::Deg2Rad);
  for (float y : {-0.34f, -0.7f}) {
    Part("Chevron", column, Mesh::Box(), look, {-dx, y, -0.52f}, {kArm, kThick, 0.02f}, {0, 0, kAngle});
    Part("Chevron", column, Mesh::Box(), look, {dx, y, -0.52f}, {kArm, kThick, 0.02f}, {0, 0, -kAngle});
  }
}

std::shared_ptr<AnimatorController> JumpPadController() {
  static const std::shared_ptr<AnimatorController> controller = [] {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "jump";
    clip->Add("Pad", AnimatedProperty::ScaleY, AnimationCurve::Polyline({{0, 1}, {0.08f, 3.0f}, {0.3f, 1}}));
    clip->Add("Pad", AnimatedProperty::PositionY, AnimationCurve::Polyline({{0, 0.06f}, {0.08f, 0.16f}, {0.3f, 0.06f}}));
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("jump", AnimatorParameterType::Trigger);
    int idle = c->AddState("Idle", nullptr);
    int jump = c->AddState("Jump", clip);
    c->AddTransition(AnimatorTransition::kAnyState, jump, {AnimatorCondition("jump")});
    c->AddTransition(jump, idle, {}, true, 1.0f);
    return c;
  }();
  return controller;
}

// --- platforms ---------------------------------------------------------------------------

void RegisterPlatforms() {
  Templates::Register("NormalPlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("NormalPlatform", parent);
    Column<Platform>(root, PlatformType::Normal, CurrentLooks().normal);
    return root;
  });
  Templates::Register("MobPlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("MobPlatform", parent);
    Column<Platform>(root, PlatformType::Mob, CurrentLooks().normal);
    return root;
  });
  Templates::Register("JumpPlatform", [](Transform* parent) {
    Looks looks = CurrentLooks();
    GameObject* root = GameObject::Create("JumpPlatform", parent);
    auto* pad = Column<JumpPlatfromBehaviour>(root, PlatformType::Jump, looks.jump);
    Part("Pad", root->transform(), Mesh::Box(), looks.jumpPad, {0, 0.06f, 0}, {0.8f, 0.12f, 0.8f});
    AddChevrons(root->transform(), looks.jumpPad);
    pad->animator = root->AddComponent<Animator>();
    pad->animator->SetController(JumpPadController());
    return root;
  });
  Templates::Register("SpikedPlatform", [](Transform* parent) {
    Looks looks = CurrentLooks();
    GameObject* root = GameObject::Create("SpikedPlatform", parent);
    auto* p = Column<Platform>(root, PlatformType::Spiked, looks.normal);
    p->spikesObject = Part("Spikes", root->transform(), SpikesMesh(), looks.spikes, {0, 0, 0}, {1, 1, 1});
    return root;
  });
  Templates::Register("MovingPlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("MovingPlatform", parent);
    auto* p = Column<Platform>(root, PlatformType::Moving, nullptr);
    GameObject* slab = Part("Graphics", root->transform(), Mesh::Box(), CurrentLooks().normal, {0, -0.25f, 0}, {1, 0.5f, 1});
    p->meshRenderer = slab->GetComponent<MeshRenderer>();
    root->AddComponent<MovingPlatformBehaviour>();
    return root;
  });
  Templates::Register("InvisiblePlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("InvisiblePlatform", parent);
    auto* p = Column<InvisiblePlatformBehaviour>(root, PlatformType::Invisible, CurrentLooks().invisible);
    p->invisiblePlMaterial = CurrentLooks().invisible;
    p->normalPlMaterial = CurrentLooks().normal;
    return root;
  });
  Templates::Register("ShieldPlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("ShieldPlatform", parent);
    root->tag = "ShieldPlatform";
    // Only a trigger: a shielded ball bounces off it by its own rule, others fall through.
    auto* box = root->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetSize({1, 0.6f});
    box->SetOffset({0, -0.3f});
    auto* pad = root->AddComponent<ShieldPlaformBehaviour>();
    pad->type = PlatformType::Shield;
    GameObject* glass = Part("Graphics", root->transform(), Mesh::Box(), OwnLooks().shield, {0, -0.15f, 0}, {1, 0.3f, 1});
    pad->meshRenderer = pad->graphicsRenderer = glass->GetComponent<MeshRenderer>();
    return root;
  });
  Templates::Register("BackgroundPlatform", [](Transform* parent) {
    GameObject* root = GameObject::Create("BackgroundPlatform", parent);
    Column<Platform>(root, PlatformType::Background, CurrentLooks().background, false);
    root->tag = "Untagged";
    root->AddComponent<BackgroundPlatformData>();
    return root;
  });
  for (const char* name : {"LeftGuideline", "RightGuideline"}) {
    Templates::Register(name, [name](Transform* parent) {
      GameObject* root = GameObject::Create(name, parent);
      root->AddComponent<MeshRenderer>(Mesh::Sphere(), OwnLooks().guide);
      root->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
      return root;
    });
  }
  Templates::Register("CentralGuideline", [](Transform* parent) {
    GameObject* root = GameObject::Create("CentralGuideline", parent);
    root->AddComponent<MeshRenderer>(Mesh::Box(), OwnLooks().guide);
    root->transform()->SetLocalScale({1, 0.07f, 0.07f});
    return root;
  });
}

// --- markers -----------------------------------------------------------------------------

void RegisterMarkers() {
  auto ifMissing = [](const char* name, TemplateFn build) {
    if (!Templates::Has(name)) Templates::Register(name, std::move(build));
  };
  // A yellow diamond on a post ahead of a location: something unusual comes next.
  ifMissing("WarningSign", [](Transform* parent) {
    GameObject* root = GameObject::Create("WarningSign", parent);
    TriggerBox(root, {0.5f, 2}, {0, 1});  // for the recycler only
    Part("Post", root->transform(), Mesh::Box(), Unlit(Color::FromRGBA8(90, 90, 110), "SignPost"), {0, 0.6f, 0},
         {0.08f, 1.2f, 0.08f});
    GameObject* sign = Part("Sign", root->transform(), Mesh::Box(), Unlit(Color::FromRGBA8(255, 210, 40), "Sign"),
                            {0, 1.35f, -0.05f}, {0.45f, 0.45f, 0.05f});
    sign->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 45));
    Part("Mark", root->transform(), Mesh::Box(), Unlit(Color::FromRGBA8(40, 30, 20), "SignMark"), {0, 1.38f, -0.09f},
         {0.07f, 0.26f, 0.02f});
    return root;
  });
  // The zone after a canyon: a trigger only, nothing to see.
  ifMissing("CanyonPassedTrigger", [](Transform* parent) {
    GameObject* root = GameObject::Create("CanyonPassedTrigger", parent);
    root->tag = "CanyonPassedTrigger";
    TriggerBox(root, {1, 12}, {0, 5});
    return root;
  });
  // A gate of light where a new level begins.
  ifMissing("LevelBorder", [](Transform* parent) {
    GameObject* root = GameObject::Create("LevelBorder", parent);
    root->tag = "LevelBorder";
    TriggerBox(root, {0.5f, 30}, {0, 10});
    root->AddComponent<LevelBorderBehaviour>();
    Part("Gate", root->transform(), Mesh::Quad(), Glow(Color(0.6f, 0.85f, 1.0f), 0.35f, true, "LevelBorderGlow"),
         {0, 3.0f, -0.6f}, {0.9f, 6.0f, 1});
    Part("Line", root->transform(), Mesh::Box(), Unlit(Color::FromRGBA8(200, 235, 255), "LevelBorderLine"),
         {0, 0.04f, -0.3f}, {0.12f, 0.08f, 1.2f});
    return root;
  });
  // A floating rock (the pool exists; the endless flow places none).
  ifMissing("FlyingCliff", [](Transform* parent) {
    GameObject* root = GameObject::Create("FlyingCliff", parent);
    TriggerBox(root, {2, 1}, {0, 0});
    Part("Rock", root->transform(), Mesh::Box(), CurrentLooks().background, {0, 0, 0}, {2, 1, 1});
    return root;
  });
}

constexpr LevelPool kPools[] = {
    {"NormalPlatform", 40},   {"JumpPlatform", 6},       {"SpikedPlatform", 10},      {"MobPlatform", 8},
    {"MovingPlatform", 6},    {"ShieldPlatform", 40},    {"InvisiblePlatform", 10},   {"BackgroundPlatform", 130},
    {"LeftGuideline", 2},     {"CentralGuideline", 2},   {"RightGuideline", 2},       {"WarningSign", 2},
    {"CanyonPassedTrigger", 2}, {"LevelBorder", 2},      {"FlyingCliff", 1},          {"EnergyFieldPowerUp", 3},
    {"ShieldPowerUp", 3},     {"BoosterPowerUp", 3},     {"PlatformMob", 3},          {"PortalIn", 2},
    {"PortalOut", 2},         {"PowerUpDisabler", 2},    {"ComboTrigger", 8},         {"SpikesBreakParticle", 4},
};

}  // namespace

const LevelPool* LevelPools(int& count) {
  count = int(sizeof(kPools) / sizeof(kPools[0]));
  return kPools;
}

void RegisterLevelTemplates() {
  RegisterPlatforms();
  RegisterMarkers();
}

void AddLevelPools(PoolManager* pools) {
  if (!pools) return;
  int count = 0;
  const LevelPool* list = LevelPools(count);
  for (int i = 0; i < count; ++i) {
    bool present = false;
    for (const auto& pool : pools->poolsList) present = present || (pool && pool->name == list[i].name);
    if (present || !Templates::Has(list[i].name)) continue;
    PoolSettings settings(list[i].name, Templates::Get(list[i].name), list[i].size, true);
    pools->poolsList.push_back(std::make_unique<Pool>(settings));
  }
}

void SetUpLevel(SpawnController* spawn, PoolManager* pools, CameraController* camera) {
  if (!spawn) return;
  AddLevelPools(pools);
  spawn->spawnSetings = &SpawnSettingsHandler::Endless();
  GameObject::Create("BGPlatformsController")->AddComponent<BGPlatformsController>();
  Transform* rig = camera ? camera->transform() : nullptr;

  // Columns appear at the right edge of the farthest background layer (about 16 units
  // right of the camera at full pull-back), so none pops in view.
  GameObject* origin = GameObject::Create("RightSpawnOrigin", rig);
  origin->transform()->SetLocalPosition({17.5f, 0, 0});
  spawn->rightSpawnOriginTransform = origin->transform();

  // The recycler: a tall zone behind the view that follows the camera and touches every
  // level object but the ball and the interface.
  int layer = LayerMask::Add("Disabler");
  GameObject* disablerObj = GameObject::Create("Disabler");
  if (layer >= 0) {
    disablerObj->layer = layer;
    Physics2D::IgnoreLayerCollision(layer, PhysicsHelper::LayerPlayer());
    Physics2D::IgnoreLayerCollision(layer, LayerMask::NameToLayer("UI"));
  }
  auto* body = disablerObj->AddComponent<Rigidbody2D>();
  body->SetBodyType(RigidbodyType2D::Kinematic);
  body->SetUseFullKinematicContacts(true);
  auto* zone = disablerObj->AddComponent<BoxCollider2D>();
  zone->SetIsTrigger(true);
  zone->SetSize({12, 200});
  zone->SetOffset({-6, 0});
  auto* disabler = disablerObj->AddComponent<Disabler>();
  disabler->rigidbodyRef = body;
  disabler->cameraTransform = rig;
  disabler->cameraOffset = {-12.3f, 0, 0};  // the camera's screen-shape settings refine it
  if (rig) disablerObj->transform()->SetPosition(rig->position() + disabler->cameraOffset);
  spawn->disablerTransform = disablerObj->transform();
  if (camera) camera->disabler = disabler;
  CameraController::setDisablerOffsetX = [](Disabler* d, float offsetX) { d->cameraOffset.x = offsetX; };
  // The scene starts in the colours of the first level as the settings list it.
  ColorsController::firstLevelPreferedPreset = [](SpawnController* s) -> const ColorsPreset* {
    const LevelPreset* first = s && s->spawnSetings ? s->spawnSetings->FirstStoredLevelPreset() : nullptr;
    return first ? first->preferedPreset : nullptr;
  };
}

}  // namespace game
