// ItemTemplates: how the run's items and effects look and are put together. Every item
// keeps its trigger collider on its root, so the level's recycler (which deactivates the
// object of any trigger it meets) sends the whole item back to its pool. Colours are
// picked per kind so each reads at a glance on a small screen: shield cyan, booster
// orange, energy field lime, portals violet (in) and amber (out), mobs red, coins gold,
// the power-up disabler a red gate.
#include "game/run/ItemTemplates.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/PoolSettings.h"
#include "game/level/ComboTrigger.h"
#include "game/level/ParticleSetuper.h"
#include "game/level/TemplateParts.h"
#include "game/run/BoosterFloatLightBehaviour.h"
#include "game/run/CoinBehaviour.h"
#include "game/run/CoinsMagnetBehaviour.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/EnergyFieldBehaviour.h"
#include "game/run/ItemAnimations.h"
#include "game/run/MobBehaviour.h"
#include "game/run/PlayerController.h"
#include "game/run/Portal.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/run/ReferenceController.h"

using namespace engine;

namespace game {

namespace {

// --- palette -----------------------------------------------------------------------------

const Color kShieldCyan = Color::FromRGBA8(90, 225, 255);
const Color kBoosterOrange = Color::FromRGBA8(255, 150, 40);
const Color kBoosterYellow = Color::FromRGBA8(255, 230, 90);
const Color kEnergyLime = Color::FromRGBA8(150, 255, 90);
const Color kPortalInViolet = Color::FromRGBA8(175, 110, 255);
const Color kPortalOutAmber = Color::FromRGBA8(255, 175, 60);
const Color kMobRed = Color::FromRGBA8(215, 40, 70);
const Color kCoinGold = Color::FromRGBA8(255, 200, 40);
const Color kCoinLight = Color::FromRGBA8(255, 235, 140);
const Color kMagnetRed = Color::FromRGBA8(235, 55, 65);
const Color kDisablerRed = Color::FromRGBA8(255, 60, 70);

// --- materials and meshes ------------------------------------------------------------------

// A see-through body whose edges glow (bubbles).
std::shared_ptr<Material> Rim(Color body, Color rim, float power, const char* name) {
  // Each call makes a new material, so the result is kept in ItemMaterials; calling this per item
  // would stop bubbles from sharing one.
  auto m = Material::Create(Shader::Find("Pogo/InvisibleRim"), name);
  m->SetColor("_MainColor", body);
  m->SetColor("_RimColor", rim);
  m->SetFloat("_RimPower", power);
  return m;
}

// Rings (tori) around the z axis, major radius 0.5, facing -z.
const std::shared_ptr<Mesh>& RingMesh() {
  // Built on the first call and then shared by reference. Parts size it by their scale: at 1.6 the
  // ring's radius is 0.5 * 1.6 = 0.8 and its tube 0.07 * 1.6 = 0.112.
  static std::shared_ptr<Mesh> ring = Mesh::CreateTorus("Ring", 0.5f, 0.07f, 40, 10);
  return ring;
}
const std::shared_ptr<Mesh>& ThinRingMesh() {
  // The same major radius as RingMesh with half the tube, so the two can be exchanged at one scale
  // without the ring changing its radius.
  static std::shared_ptr<Mesh> ring = Mesh::CreateTorus("ThinRing", 0.5f, 0.035f, 40, 10);
  return ring;
}

// A flat cylinder along z (radius 0.5, thickness 0.16): the coin.
const std::shared_ptr<Mesh>& DiscMesh() {
  // The lambda runs once, on the first call. It makes two caps of 1 + 33 vertices and a rim of 66,
  // 134 in all, which leaves the 16-bit indices plenty of room.
  static std::shared_ptr<Mesh> disc = [] {
    constexpr int kSeg = 32;
    constexpr float kHalf = 0.08f;
    std::vector<MeshVertex> v;
    std::vector<uint16_t> idx;
    for (int face = 0; face < 2; ++face) {  // front (-z) and back (+z) caps
      const float z = face == 0 ? -kHalf : kHalf;
      const Vector3 n{0, 0, face == 0 ? -1.0f : 1.0f};
      const uint16_t centre = uint16_t(v.size());
      v.push_back({{0, 0, z}, n, {0.5f, 0.5f}});
      // The loop runs to kSeg inclusive, so the last vertex repeats the position of the first. The
      // triangle loop can then take p + 1 without wrapping round.
      for (int i = 0; i <= kSeg; ++i) {
        const float a = 2 * Mathf::PI * float(i) / kSeg;
        // v falls as y rises, so the top of the disc lies at v = 0.
        v.push_back({{0.5f * std::cos(a), 0.5f * std::sin(a), z}, n, {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)}});
      }
      for (int i = 0; i < kSeg; ++i) {
        const uint16_t p = uint16_t(centre + 1 + i), q = uint16_t(p + 1);
        // The caps face opposite ways, so the back one swaps p and q. In both, the cross product
        // of a triangle's edges points against the stored normal; the rim keeps to the same rule,
        // and an added face must too.
        if (face == 0) idx.insert(idx.end(), {centre, p, q});
        else idx.insert(idx.end(), {centre, q, p});
      }
    }
    // The rim gets vertices of its own because its normals point outward while those of the caps
    // point along z; sharing them would smear the light over the edge.
    const uint16_t base = uint16_t(v.size());
    for (int i = 0; i <= kSeg; ++i) {  // the rim
      const float a = 2 * Mathf::PI * float(i) / kSeg;
      const Vector3 n{std::cos(a), std::sin(a), 0};
      v.push_back({{0.5f * n.x, 0.5f * n.y, -kHalf}, n, {float(i) / kSeg, 0}});
      v.push_back({{0.5f * n.x, 0.5f * n.y, kHalf}, n, {float(i) / kSeg, 1}});
    }
    for (int i = 0; i < kSeg; ++i) {
      // Vertices alternate -z, +z along the rim, so a and b are one edge and d and c the next. For
      // i = 0 the offsets are 0, 1, 3, 2, giving triangles 0-1-3 and 0-3-2.
      const uint16_t a = uint16_t(base + 2 * i), b = uint16_t(a + 1), c = uint16_t(a + 3), d = uint16_t(a + 2);
      idx.insert(idx.end(), {a, b, c, a, c, d});
    }
    return Mesh::Create("CoinDisc", std::move(v), std::move(idx));
  }();
  return disc;
}

// Shared materials, made once so renderers of one kind batch together.
struct ItemMaterials {
  std::shared_ptr<Material> shieldBubble = Rim(kShieldCyan.WithAlpha(0.10f), kShieldCyan.WithAlpha(0.95f), 2.2f, "ShieldBubble");
  std::shared_ptr<Material> shieldGlow = Glow(kShieldCyan, 0.35f, false, "ShieldGlow");
  std::shared_ptr<Material> shieldEmblem = Unlit(Color::FromRGBA8(225, 250, 255), "ShieldEmblem");
  std::shared_ptr<Material> boosterBody = Unlit(kBoosterOrange, "BoosterBody");
  std::shared_ptr<Material> boosterTip = Unlit(kBoosterYellow, "BoosterTip");
  std::shared_ptr<Material> boosterGlow = Glow(kBoosterOrange, 0.4f, false, "BoosterGlow");
  std::shared_ptr<Material> energyBeam = Glow(kEnergyLime, 0.22f, true, "EnergyBeam");
  std::shared_ptr<Material> energyCore = Unlit(Color::FromRGBA8(225, 255, 170), "EnergyCore");
  std::shared_ptr<Material> portalInRing = Unlit(kPortalInViolet, "PortalInRing");
  std::shared_ptr<Material> portalInGlow = Glow(kPortalInViolet, 0.35f, false, "PortalInGlow");
  std::shared_ptr<Material> portalOutRing = Unlit(kPortalOutAmber, "PortalOutRing");
  std::shared_ptr<Material> portalOutGlow = Glow(kPortalOutAmber, 0.35f, false, "PortalOutGlow");
  std::shared_ptr<Material> portalCore = Unlit(Color::FromRGBA8(20, 10, 40), "PortalCore");
  std::shared_ptr<Material> mobBody = Unlit(kMobRed, "MobBody");
  std::shared_ptr<Material> mobBelly = Unlit(Color::FromRGBA8(255, 120, 120), "MobBelly");
  std::shared_ptr<Material> mobHorn = Unlit(Color::FromRGBA8(255, 235, 200), "MobHorn");
  std::shared_ptr<Material> eyeWhite = Unlit(Color::white(), "EyeWhite");
  std::shared_ptr<Material> eyePupil = Unlit(Color::FromRGBA8(20, 10, 20), "EyePupil");
  std::shared_ptr<Material> coinGold = Unlit(kCoinGold, "CoinGold");
  std::shared_ptr<Material> coinFace = Unlit(kCoinLight, "CoinFace");
  std::shared_ptr<Material> magnetRed = Unlit(kMagnetRed, "MagnetRed");
  std::shared_ptr<Material> magnetTip = Unlit(Color::FromRGBA8(230, 235, 245), "MagnetTip");
  std::shared_ptr<Material> magnetRing = Glow(kMagnetRed, 0.8f, false, "MagnetRing");
  std::shared_ptr<Material> disablerBeam = Glow(kDisablerRed, 0.28f, true, "DisablerBeam");
  std::shared_ptr<Material> disablerStripe = Glow(kDisablerRed, 0.9f, false, "DisablerStripe");
  std::shared_ptr<Material> speedLine = Glow(Color::FromRGBA8(200, 240, 255), 0.45f, false, "SpeedLine");
};

ItemMaterials& Mats() {
  // Created on the first call, when the palette constants above must already have their values and
  // the shaders must be loadable. A builder should therefore not run from a static initialiser.
  // Changing a material here changes it for all items that use it.
  static ItemMaterials m;
  return m;
}

// The combo platforms' highlight material is the ball's (its tint follows the combo tier).
std::shared_ptr<Material>& ComboHighlightMaterial() {
  // Returned as a changeable reference so that two places can fill it: SetUpRunItems puts in the
  // ball's material, and BuildComboTrigger stores a plain white one if it finds this empty.
  // Replacing it later reaches only the triggers built afterwards.
  static std::shared_ptr<Material> m;
  return m;
}

// --- building blocks ----------------------------------------------------------------------

ParticleSystem* Burst(GameObject* go, Color color, int count, MinMax speed, MinMax size, MinMax lifetime,
                      float radius, float gravity) {
  // Sets up a one-shot: no steady rate, a single burst at time 0. Callers may still change the
  // returned system, as BuildComboColumnHit does with its shape.
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.loop = false;
  ps->main.playOnAwake = true;
  ps->main.duration = 0.3f;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColor = color;
  ps->main.gravityModifier = gravity;
  // The cap equals the burst, so one burst fits whole; raising one without the other would cut
  // particles off or reserve room for nothing.
  ps->main.maxParticles = count;
  ps->emission.rateOverTime = 0;
  ps->emission.SetBursts({ParticleBurst{0, count, 1, 0.01f, 1}});
  ps->shape.shapeType = ParticleShapeType::Circle;
  ps->shape.radius = radius;
  ps->colorOverLifetime.enabled = true;
  // Alpha holds at 1 for the first half of a particle's life and then falls to 0, while its size
  // shrinks to 0.3 of the start.
  ps->colorOverLifetime.color.SetKeys({{color, 0}, {color, 1}}, {{1, 0}, {1, 0.5f}, {0, 1}});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.3f);
  return ps;
}

ParticleSystem* Stream(GameObject* go, Color color, float rate, MinMax speed, MinMax size, MinMax lifetime,
                       float radius, ParticleSimulationSpace space, int maxParticles) {
  // Sets up an endless emitter. The cap has to cover rate times the longest lifetime: the portal's
  // 30 per second for up to 0.6 s needs 18 of its 40. A rate of 0 makes an emitter that stays
  // silent until something raises it.
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.duration = 1;
  ps->main.startLifetime = lifetime;
  ps->main.startSpeed = speed;
  ps->main.startSize = size;
  ps->main.startColor = color;
  ps->main.simulationSpace = space;
  ps->main.maxParticles = maxParticles;
  ps->emission.rateOverTime = rate;
  ps->shape.shapeType = ParticleShapeType::Sphere;
  ps->shape.radius = radius;
  ps->colorOverLifetime.enabled = true;
  // Particles fade in over the first fifth of their life and then out, so none pops into view as
  // it would with Burst's keys.
  ps->colorOverLifetime.color.SetKeys({{color, 0}, {color, 1}}, {{0, 0}, {1, 0.2f}, {0, 1}});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.2f);
  return ps;
}

// A soft, slowly pulsing glow: a few large round particles that stay in place.
ParticleSystem* Halo(Transform* parent, Color color, float size, float alpha = 0.55f) {
  // Speed and radius are both 0, which keeps the particles stacked at the centre. At 5 per second,
  // living up to 1 s, about five overlap, and their staggered fades make the glow pulse.
  auto* ps = Stream(GameObject::Create("Halo", parent), color, 5, {0, 0}, {size * 0.85f, size}, {0.8f, 1.0f}, 0,
                    ParticleSimulationSpace::Local, 8);
  // Replaces the keys set by Stream: the peak moves to mid-life and is only alpha high. The
  // shrinking is switched off below, so the glow changes in strength but not in size.
  ps->colorOverLifetime.color.SetKeys({{color, 0}, {color, 1}}, {{0, 0}, {alpha, 0.5f}, {0, 1}});
  ps->sizeOverLifetime.enabled = false;
  // Items are seen from the -z side, so a positive z puts the glow behind the graphics.
  ps->transform()->SetLocalPosition({0, 0, 0.3f});
  return ps;
}

GameObject* ItemRoot(const char* name, Transform* parent, const char* tag) {
  GameObject* go = GameObject::Create(name, parent);
  // The tag is given to the root, the same object that carries the trigger, so whoever meets the
  // collider can read the tag from it directly.
  go->tag = tag;
  return go;
}

void TriggerCircle(GameObject* go, float radius, Vector2 offset) {
  auto* c = go->AddComponent<CircleCollider2D>();
  c->SetRadius(radius);
  c->SetOffset(offset);
  // As a trigger it reports the overlap without pushing the ball out of its path.
  c->SetIsTrigger(true);
}

// A bobbing holder for an item's graphics, centred `height` above the item's anchor.
Transform* Floating(GameObject* root, float height, float spin = 0) {
  GameObject* g = GameObject::Create("Graphics", root->transform());
  // The holder is placed before the bobbing is added, because ItemBobbing takes the pose it finds
  // on its first enabling as the centre of its motion.
  g->transform()->SetLocalPosition({0, height, 0});
  auto* bob = g->AddComponent<ItemBobbing>();
  // ItemBobbing spins at 90 degrees per second by default; passing 0 through keeps a holder
  // upright unless the caller asks for a spin.
  bob->spinSpeed = spin;
  return g->transform();
}

// A pick-up floating above its platform: a trigger ball around a bobbing graphics holder
// with a soft halo behind it. Returns the holder.
Transform* FloatingPickUp(GameObject* root, Color halo, float haloSize, float haloAlpha = 0.55f) {
  // The circle reaches from 0.1 to 1.1 above the anchor. It sits on the root and not on the
  // holder, so the area that can be hit stays still while the graphics bob by 0.12 either way.
  TriggerCircle(root, 0.5f, {0, 0.6f});
  Transform* g = Floating(root, 0.6f);
  Halo(g, halo, haloSize, haloAlpha);
  return g;
}

GameObject* Spinning(GameObject* go, float degreesPerSecond, Vector3 axis = {0, 0, 1}) {
  auto* s = go->AddComponent<ItemBobbing>();
  // ItemBobbing serves as a plain spinner once its amplitude is 0. It still writes the local
  // position every frame, so a part spun this way can't be moved by setting its local position
  // elsewhere.
  s->amplitude = 0;
  s->spinSpeed = degreesPerSecond;
  s->spinAxis = axis;
  // Handing the object back lets a part be made, spun and used in one expression.
  return go;
}

// --- items --------------------------------------------------------------------------------

// Shield: a cyan bubble with a white shield badge, resting just above the platform.
GameObject* BuildShieldPowerUp(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("ShieldPowerUp", parent, "Shield");
  Transform* g = FloatingPickUp(root, kShieldCyan, 1.9f);
  Part("Bubble", g, Mesh::Sphere(), m.shieldBubble, {0, 0, 0}, {0.95f, 0.95f, 0.95f});
  // The badge has a holder of its own, so both of its boxes turn together about the vertical axis
  // while the bubble stays still.
  Transform* badge = Spinning(GameObject::Create("Badge", g), 120, {0, 1, 0})->transform();
  Part("Top", badge, Mesh::Box(), m.shieldEmblem, {0, 0.06f, 0}, {0.36f, 0.24f, 0.08f});
  // A square turned by 45 degrees makes the tip: its diagonal, 0.25 * 1.414 = 0.354, nearly equals
  // the 0.36 width of the box above, so the two outlines join into a shield.
  Part("Point", badge, Mesh::Box(), m.shieldEmblem, {0, -0.08f, 0}, {0.25f, 0.25f, 0.08f}, {0, 0, 45});
  return root;
}

// Booster: an orange double arrow pointing ahead inside a spinning ring.
GameObject* BuildBoosterPowerUp(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("BoosterPowerUp", parent, "Booster");
  Transform* g = FloatingPickUp(root, kBoosterOrange, 1.9f);
  Spinning(Part("Ring", g, RingMesh(), m.boosterBody, {0, 0, 0}, {0.95f, 0.95f, 0.95f}), 160);
  for (int i = 0; i < 2; ++i) {
    // The arrows sit at x = -0.13 and 0.09, the orange one behind and the yellow one in front.
    const float x = -0.13f + 0.22f * float(i);
    const auto& mat = i == 0 ? m.boosterBody : m.boosterTip;
    // The upper bar slopes down toward +x and the lower one up, so their centre lines cross at y =
    // 0, 0.085 ahead of x. Swapping the two angles would turn the arrow round.
    Part("ArrowUp", g, Mesh::Box(), mat, {x, 0.085f, -0.05f}, {0.3f, 0.1f, 0.1f}, {0, 0, -45});
    Part("ArrowDown", g, Mesh::Box(), mat, {x, -0.085f, -0.05f}, {0.3f, 0.1f, 0.1f}, {0, 0, 45});
  }
  Stream(GameObject::Create("Sparks", g), kBoosterYellow, 10, {0.3f, 0.8f}, {0.08f, 0.16f}, {0.4f, 0.8f}, 0.45f,
         ParticleSimulationSpace::Local, 16);
  return root;
}

// Energy field: a lime column of light with a bright core and sparks rising through it.
// The ball flying through it anywhere along its height is launched.
GameObject* BuildEnergyFieldPowerUp(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("EnergyFieldPowerUp", parent, "EnergyField");
  // The box is centred on the root and reaches 1.8 above and below it, so the item's anchor is the
  // middle of the field, not its foot.
  TriggerBox(root, {0.9f, 3.6f}, {0, 0});
  auto* field = root->AddComponent<EnergyFieldBehaviour>();
  GameObject* normal = GameObject::Create("Idle", root->transform());
  for (int i = 0; i < 3; ++i) {
    // Widths 1.2, 0.85 and 0.5 make the layers overlap most in the middle, which brightens the
    // column there. The small z steps keep them from lying in one plane and flickering.
    const float w = 1.2f - 0.35f * float(i);
    Part("Beam", normal->transform(), Mesh::Quad(), m.energyBeam, {0, 0.2f, -0.6f - 0.01f * float(i)}, {w, 4.4f, 1});
  }
  // Everything shown at rest hangs below the Idle object, so the field can hide beam, core and
  // sparks with one call.
  Transform* core = Floating(normal, 0, 0);
  Halo(core, kEnergyLime, 1.6f);
  Spinning(Part("Core", core, Mesh::Box(), m.energyCore, {0, 0, 0}, {0.42f, 0.42f, 0.42f}), 140, {0.3f, 1, 0.2f});
  Stream(GameObject::Create("Rising", normal->transform()), kEnergyLime, 14, {1.5f, 2.5f}, {0.12f, 0.22f},
         {0.8f, 1.3f}, 0.4f, ParticleSimulationSpace::World, 24)
      ->transform()->SetLocalPosition({0, -1.6f, -0.6f});
  GameObject* flare = GameObject::Create("Flare", root->transform());
  Burst(flare, kEnergyLime, 30, {3, 7}, {0.2f, 0.4f}, {0.3f, 0.6f}, 0.5f, 0);
  // 0.8 s outlasts the longest spark of the burst, 0.6 s, so the flare is not cut short when it
  // switches itself off.
  flare->AddComponent<DeactivateAfter>()->lifetime = 0.8f;
  field->normalParticleObject = normal;
  field->onBecameActiveParticle = flare;
  // The burst is set to play on its own, so an active flare would go off as soon as the field
  // appeared.
  flare->SetActive(false);
  return root;
}

// Portals: a ring with a dark swirl that pulls sparks in (entry) or throws them out (exit).
GameObject* BuildPortal(Transform* parent, bool entry) {
  ItemMaterials& m = Mats();
  // Only the entry carries the Portal tag. An exit is Untagged, so a test by tag passes over it
  // although it has the same component and trigger.
  GameObject* root = ItemRoot(entry ? "PortalIn" : "PortalOut", parent, entry ? "Portal" : "Untagged");
  // The radius of 0.55 lies well within the visible ring's 0.8. The exit needs a trigger as well,
  // since the recycler finds items by their triggers.
  TriggerCircle(root, 0.55f, {0, 0});
  root->AddComponent<Portal>();
  const Color c = entry ? kPortalInViolet : kPortalOutAmber;
  GameObject* g = GameObject::Create("Graphics", root->transform());
  // An exit stands on its platform's top (the ball comes out there and bounces off the
  // platform), so its ring is raised to stand on the platform like an entry's.
  if (!entry) g->transform()->SetLocalPosition({0, 0.5f, 0});
  Part("Glow", g->transform(), Mesh::Sphere(), entry ? m.portalInGlow : m.portalOutGlow, {0, 0, 0.3f}, {2.4f, 2.4f, 0.2f});
  Part("Core", g->transform(), Mesh::Sphere(), m.portalCore, {0, 0, 0.15f}, {1.45f, 1.45f, 0.1f});
  // Ring and inner ring turn against each other, and an exit reverses both directions, which tells
  // the two portals apart beyond their colours.
  Spinning(Part("Ring", g->transform(), RingMesh(), entry ? m.portalInRing : m.portalOutRing, {0, 0, 0}, {1.6f, 1.6f, 1.6f}),
           entry ? 90.0f : -90.0f);
  Spinning(Part("Inner", g->transform(), ThinRingMesh(), entry ? m.portalInRing : m.portalOutRing, {0, 0, 0},
                {1.05f, 1.05f, 1.05f}),
           entry ? -200.0f : 200.0f);
  // A negative speed draws the sparks inward. From radius 0.8, one at 1.35 living 0.55 s travels
  // 0.74 and fades out close to the centre; the exit starts at 0.1 and throws its sparks outward
  // just as far.
  auto* swirl = Stream(GameObject::Create("Swirl", g->transform()), c, 30, entry ? MinMax{-1.6f, -1.1f} : MinMax{1.1f, 1.6f},
                       {0.1f, 0.2f}, {0.5f, 0.6f}, entry ? 0.8f : 0.1f, ParticleSimulationSpace::Local, 40);
  // Stream sets a sphere, which would send sparks toward the viewer; the circle keeps them in the
  // plane of the ring.
  swirl->shape.shapeType = ParticleShapeType::Circle;
  return root;
}

// Mob: a red horned blob with big eyes looking the way it walks.
GameObject* BuildMob(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("PlatformMob", parent, "Mob");
  // The trigger matches the graphics' height of 0.45 but sits on the root, so it follows the mob's
  // walk and not the bob.
  TriggerCircle(root, 0.42f, {0, 0.45f});
  root->AddComponent<MobBehaviour>();
  GameObject* g = GameObject::Create("Graphics", root->transform());
  g->transform()->SetLocalPosition({0, 0.45f, 0});
  auto* bob = g->AddComponent<ItemBobbing>();
  bob->amplitude = 0.05f;
  bob->frequency = 3.0f;
  // Must be cleared by hand: the default of 90 degrees per second would turn the face away from
  // the direction it looks in.
  bob->spinSpeed = 0;
  Part("Body", g->transform(), Mesh::Sphere(), m.mobBody, {0, 0, 0}, {0.95f, 0.8f, 0.8f});
  Part("Belly", g->transform(), Mesh::Sphere(), m.mobBelly, {0.05f, -0.14f, -0.2f}, {0.55f, 0.4f, 0.45f});
  Part("HornL", g->transform(), Mesh::Box(), m.mobHorn, {-0.2f, 0.38f, 0}, {0.1f, 0.26f, 0.1f}, {0, 0, 25});
  Part("HornR", g->transform(), Mesh::Box(), m.mobHorn, {0.2f, 0.38f, 0}, {0.1f, 0.26f, 0.1f}, {0, 0, -25});
  for (int i = 0; i < 2; ++i) {
    // Both eyes lie on the +x side, at 0.1 and 0.32, and each pupil another 0.04 further, so the
    // mob looks toward +x when its root is not turned.
    const float x = 0.1f + 0.22f * float(i);
    Part("Eye", g->transform(), Mesh::Sphere(), m.eyeWhite, {x, 0.12f, -0.3f}, {0.22f, 0.26f, 0.1f});
    Part("Pupil", g->transform(), Mesh::Sphere(), m.eyePupil, {x + 0.04f, 0.1f, -0.36f}, {0.1f, 0.13f, 0.05f});
  }
  Part("FootL", g->transform(), Mesh::Box(), m.mobBody, {-0.2f, -0.4f, 0}, {0.2f, 0.12f, 0.25f});
  Part("FootR", g->transform(), Mesh::Box(), m.mobBody, {0.2f, -0.4f, 0}, {0.2f, 0.12f, 0.25f});
  return root;
}

// Power-up disabler: a tall red gate with bright warning bars.
GameObject* BuildPowerUpDisabler(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("PowerUpDisabler", parent, "PowerUpDisabler");
  // Centred 5 above the root with a height of 14, the trigger covers -2 to 12, so a high bounce
  // does not carry the ball over it.
  TriggerBox(root, {0.6f, 14}, {0, 5});
  for (int i = 0; i < 3; ++i) {
    // Widths 0.9, 0.65 and 0.4 stack up to a brighter middle, as in the energy field.
    const float w = 0.9f - 0.25f * float(i);
    Part("Beam", root->transform(), Mesh::Quad(), m.disablerBeam, {0, 5, -0.6f - 0.01f * float(i)}, {w, 12, 1});
  }
  // The bars stand at heights 0.6 to 6.6 in steps of 1.2, slightly nearer the viewer than the
  // beams so they are not covered.
  for (int i = 0; i < 6; ++i)
    Part("Bar", root->transform(), Mesh::Quad(), m.disablerStripe, {0, 0.6f + 1.2f * float(i), -0.65f}, {0.7f, 0.12f, 1},
         {0, 0, 30});
  return root;
}

// Coin: a spinning gold disc with a bright face and an idle sparkle.
GameObject* BuildCoin(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("Coin", parent, "Coin");
  // The radius of 0.35 is a little more than the disc's 0.5 * 0.55 = 0.275, so a near touch
  // counts. There is no offset: the anchor is the coin's centre.
  TriggerCircle(root, 0.35f, {0, 0});
  auto* coin = root->AddComponent<CoinBehaviour>();
  GameObject* g = GameObject::Create("Graphics", root->transform());
  auto* spin = g->AddComponent<ItemBobbing>();
  spin->amplitude = 0.06f;
  // Half a turn per second about the default vertical axis, which is why the coin needs a bright
  // face on both sides.
  spin->spinSpeed = 180;
  Part("Disc", g->transform(), DiscMesh(), m.coinGold, {0, 0, 0}, {0.55f, 0.55f, 0.55f});
  // The disc's front lies at 0.08 * 0.55 = 0.044 before its centre, the face's at 0.03 + 0.08 *
  // 0.5 = 0.07. The face therefore stands 0.026 proud; at a smaller offset or depth it could sink
  // into the gold.
  Part("FaceFront", g->transform(), DiscMesh(), m.coinFace, {0, 0, -0.03f}, {0.36f, 0.36f, 0.5f});
  Part("FaceBack", g->transform(), DiscMesh(), m.coinFace, {0, 0, 0.03f}, {0.36f, 0.36f, 0.5f});
  // Hung on the root beside the graphics, so the sparkle neither spins nor bobs with the disc.
  GameObject* sparkle = GameObject::Create("Sparkle", root->transform());
  Stream(sparkle, kCoinLight, 4, {0.1f, 0.3f}, {0.1f, 0.2f}, {0.4f, 0.7f}, 0.3f, ParticleSimulationSpace::Local, 6);
  coin->particleRef = sparkle;
  return root;
}

// Coins magnet pick-up: a red horseshoe with silver tips in a ring.
GameObject* BuildCoinsMagnetPowerUp(Transform* parent) {
  ItemMaterials& m = Mats();
  GameObject* root = ItemRoot("CoinsMagnetPowerUp", parent, "CoinsMagnet");
  Transform* g = FloatingPickUp(root, kMagnetRed, 1.7f, 0.4f);
  // Turning about the vertical axis shows the ring edge-on twice per turn, and a turn takes 360 /
  // 120 = 3 s.
  Spinning(Part("Ring", g, ThinRingMesh(), m.magnetRing, {0, 0, 0}, {1.05f, 1.05f, 1.05f}), 120, {0, 1, 0});
  Part("Bottom", g, Mesh::Box(), m.magnetRed, {0, -0.2f, 0}, {0.46f, 0.12f, 0.12f});
  Part("Left", g, Mesh::Box(), m.magnetRed, {-0.17f, 0.02f, 0}, {0.12f, 0.34f, 0.12f});
  Part("Right", g, Mesh::Box(), m.magnetRed, {0.17f, 0.02f, 0}, {0.12f, 0.34f, 0.12f});
  // The tips are a touch deeper than the arms, 0.13 against 0.12, so where they overlap the silver
  // lies outside the red.
  Part("TipL", g, Mesh::Box(), m.magnetTip, {-0.17f, 0.23f, 0}, {0.12f, 0.1f, 0.13f});
  Part("TipR", g, Mesh::Box(), m.magnetTip, {0.17f, 0.23f, 0}, {0.12f, 0.1f, 0.13f});
  return root;
}

// Combo trigger: the counting zone just above the column and the column's light pillar in
// the highlight material.
GameObject* BuildComboTrigger(Transform* parent) {
  GameObject* root = GameObject::Create("ComboTrigger", parent);
  // One column wide, from just inside the top face to 0.7 above it: deep enough that a
  // ball slammed down at full speed is inside for a whole physics step before it touches
  // the platform, shallow enough that a ball coming down at a slant enters through the
  // top, near where it lands.
  TriggerBox(root, {1.0f, 0.8f}, {0, 0.3f});
  auto* trigger = root->AddComponent<ComboTrigger>();
  GameObject* highlight = GameObject::Create("Highlight", root->transform());
  std::shared_ptr<Material> mat = ComboHighlightMaterial();
  // Reached when no ball material was set. The new one is stored as well as used, so the triggers
  // that follow share it instead of each making their own.
  if (!mat) mat = ComboHighlightMaterial() = Glow(Color::white(), 0.1f, true, "ComboHighlight");
  // Layers of the faint highlight add up toward the pillar's middle.
  for (int i = 0; i < 4; ++i) {
    // Widths 0.9, 0.72, 0.54 and 0.36, each layer 0.005 nearer the viewer than the last.
    const float w = 0.9f - 0.18f * float(i);
    Part("Pillar", highlight->transform(), Mesh::Quad(), mat, {0, 1.4f, -0.52f - 0.005f * float(i)}, {w, 2.8f, 1});
  }
  // The trigger gets the holder, so all four layers are shown or hidden together.
  trigger->platformHighlight = highlight;
  return root;
}

// --- effects ------------------------------------------------------------------------------

GameObject* BuildEffect(const char* name, Transform* parent, float lifetime) {
  GameObject* go = GameObject::Create(name, parent);
  // Being deactivated is what frees a pooled effect, so the lifetime must exceed that of its
  // longest particle or the effect vanishes in mid-air.
  go->AddComponent<DeactivateAfter>()->lifetime = lifetime;
  return go;
}

GameObject* BuildComboColumnHit(Transform* parent) {
  GameObject* go = BuildEffect("ComboColumnHitParticle", parent, 1.0f);
  auto* ps = Burst(go, Color::FromRGBA8(255, 170, 230), 26, {3, 6.5f}, {0.15f, 0.3f}, {0.35f, 0.7f}, 0.45f, 0.4f);
  // Burst chose a circle; the sphere spreads the sparks in depth too.
  ps->shape.shapeType = ParticleShapeType::Sphere;
  // Equal speeds keep the particles on one circle. At 5 units per second for 0.2 to 0.25 s it
  // widens by 1 to 1.25 units before it is gone.
  auto* ring = Burst(GameObject::Create("Ring", go->transform()), Color::white(), 18, {5, 5}, {0.12f, 0.16f},
                     {0.2f, 0.25f}, 0.1f, 0);
  (void)ring;
  return go;
}

GameObject* BuildPowerUpsPickUp(Transform* parent) {
  GameObject* go = BuildEffect("PowerUpsPickUp", parent, 0.9f);
  Burst(go, Color::FromRGBA8(200, 245, 255), 28, {3, 5.5f}, {0.18f, 0.34f}, {0.3f, 0.6f}, 0.3f, 0);
  // A few large, slow particles living at most 0.25 s make a flash at the centre while the smaller
  // ones fly on.
  Burst(GameObject::Create("Core", go->transform()), Color::white(), 8, {0.5f, 1}, {0.7f, 1.0f}, {0.15f, 0.25f}, 0.05f, 0);
  return go;
}

// Spikes or a mob smashed: grey shards and hot sparks falling away.
GameObject* BuildSpikesBreak(Transform* parent) {
  GameObject* go = BuildEffect("SpikesBreakParticle", parent, 1.0f);
  // The shards' gravity of 0.9 against the sparks' 0.3 makes the two part: shards drop, sparks
  // carry on outward.
  Burst(go, Color::FromRGBA8(215, 215, 228), 18, {3, 6}, {0.16f, 0.3f}, {0.45f, 0.8f}, 0.35f, 0.9f);
  Burst(GameObject::Create("Sparks", go->transform()), Color::FromRGBA8(255, 110, 120), 14, {4, 7}, {0.08f, 0.16f},
        {0.25f, 0.45f}, 0.2f, 0.3f);
  return go;
}

GameObject* BuildCoinPickUp(Transform* parent, bool relax) {
  GameObject* go = BuildEffect(relax ? "CoinPickUpRelaxParticle" : "CoinPickUpParticle", parent, 0.8f);
  if (relax) {
    // The slightly negative gravity lets these few sparks drift upward. This variant returns here
    // and so has no text.
    Burst(go, kCoinLight, 8, {0.5f, 1.5f}, {0.12f, 0.22f}, {0.4f, 0.7f}, 0.2f, -0.05f);
    return go;
  }
  Burst(go, kCoinGold, 14, {2.5f, 4.5f}, {0.14f, 0.26f}, {0.25f, 0.45f}, 0.2f, 0.3f);
  GameObject* label = GameObject::Create("Plus", go->transform());
  // Placed before RisingText is added, since that component takes the position it first finds as
  // the start of each later rise.
  label->transform()->SetLocalPosition({0, 0.4f, -0.6f});
  auto* text = label->AddComponent<TextMesh>();
  text->text = "+1";
  text->characterSize = 0.45f;
  // With its default speed and lifetime the text climbs 1.6 * 0.6 = 0.96 and is fully clear by 0.6
  // s, before the effect goes off at 0.8 s.
  auto* rise = label->AddComponent<RisingText>();
  rise->color = kCoinLight;
  return go;
}

// --- what the ball carries ----------------------------------------------------------------

void BuildPowerUpIndicators(PowerUpVisualiser* v, Transform* ball) {
  ItemMaterials& m = Mats();
  // The indicators hang on the visualiser and not on the ball, so the ball's rolling does not turn
  // them; the ball's transform is handed over separately.
  Transform* t = v->transform();
  v->playerTransform = ball;
  // Shield: a glowing bubble around the ball.
  GameObject* shield = GameObject::Create("ShieldIndicator", t);
  Part("Bubble", shield->transform(), Mesh::Sphere(), m.shieldBubble, {0, 0, 0}, {1.55f, 1.55f, 1.55f});
  Spinning(Part("Ring", shield->transform(), ThinRingMesh(), m.shieldGlow, {0, 0, -0.05f}, {1.6f, 1.6f, 1.6f}), 60,
           {1, 1, 0});
  // Booster: a flame streaming from the back of the ball and a hot glow behind it.
  GameObject* booster = GameObject::Create("BoosterIndicator", t);
  Part("Jet", booster->transform(), Mesh::Sphere(), m.boosterGlow, {-0.45f, 0, 0.2f}, {1.1f, 0.8f, 0.2f});
  // Simulated in world space, so flames already emitted stay where they are while the ball moves
  // on, which draws the trail. At most 120 * 0.32, about 38, live at once, within the cap of 64.
  auto* flame = Stream(GameObject::Create("Flame", booster->transform()), kBoosterOrange, 120, {0.2f, 1.0f},
                       {0.45f, 0.75f}, {0.18f, 0.32f}, 0.25f, ParticleSimulationSpace::World, 64);
  // Replaces the single colour set by Stream with a run from yellow through orange to red,
  // starting at full alpha so the flame is brightest at the ball.
  flame->colorOverLifetime.color.SetKeys({{kBoosterYellow, 0}, {kBoosterOrange, 0.4f}, {kMobRed, 1}},
                                         {{1, 0}, {0.8f, 0.5f}, {0, 1}});
  flame->transform()->SetLocalPosition({-0.3f, 0, 0.05f});
  // Coins magnet: two tilted red rings spinning around the ball.
  GameObject* magnet = GameObject::Create("CoinsMagnetIndicator", t);
  // The two rings are tilted about different axes and spun in opposite directions, so they cross
  // rather than cover each other.
  Spinning(Part("RingA", magnet->transform(), ThinRingMesh(), m.magnetRing, {0, 0, 0}, {1.8f, 1.8f, 1.8f}, {60, 0, 0}), 150,
           {0, 1, 0});
  Spinning(Part("RingB", magnet->transform(), ThinRingMesh(), m.magnetRing, {0, 0, 0}, {1.8f, 1.8f, 1.8f}, {0, 60, 0}), -150,
           {1, 0, 0});
  v->shieldAnimationObject = shield;
  v->boosterAnimationObject = booster;
  v->coinsMagnetAnimationObject = magnet;
  // Built hidden: nothing shows around the ball until a power-up starts.
  shield->SetActive(false);
  booster->SetActive(false);
  magnet->SetActive(false);
}

void BuildComboGlow(ComboVisualizer* v, Transform* ball) {
  Transform* t = v->transform();
  v->playerTransform = ball;
  GameObject* glow = GameObject::Create("Glow", t);
  // The rate of 0 leaves the halo silent until it is raised for a combo tier. The cap of 90 allows
  // for up to 150 per second at the longest lifetime of 0.6 s.
  auto* halo = Stream(glow, Color::white(), 0, {0.3f, 0.8f}, {1.3f, 2.0f}, {0.35f, 0.6f}, 0.25f,
                      ParticleSimulationSpace::Local, 90);
  halo->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::white(), 1}}, {{0, 0}, {0.55f, 0.25f}, {0, 1}});
  GameObject* sparksObj = GameObject::Create("Sparks", glow->transform());
  auto* sparks = Stream(sparksObj, Color::white(), 40, {1.5f, 3.0f}, {0.08f, 0.16f}, {0.3f, 0.55f}, 0.1f,
                        ParticleSimulationSpace::World, 40);
  sparks->shape.shapeType = ParticleShapeType::Circle;
  // With no thickness the sparks start on the circle's edge instead of anywhere inside it.
  sparks->shape.radiusThickness = 0;
  v->particleSetuper = glow->AddComponent<ParticleSetuper>();  // drives the halo and the sparks
  GameObject* change = GameObject::Create("TierChange", t);
  Burst(change, Color::white(), 40, {4, 7}, {0.2f, 0.35f}, {0.3f, 0.55f}, 0.4f, 0);
  v->particleObj = glow;
  v->comboChangeParticleObj = change;
  v->sparksParticle = sparks;
  // Both are switched off after everything is wired; the tier-change burst plays on its own and
  // would otherwise go off at the start of the scene.
  glow->SetActive(false);
  change->SetActive(false);
}

// Sparks left behind along the default trail; the combo tiers set their rate and colour.
void AddTrailSparks(GameObject* trail) {
  // A scene without a default trail gets no sparks, and the rest of the set-up goes on.
  if (!trail) return;
  auto* ps = Stream(GameObject::Create("TrailSparks", trail->transform()), Color::white(), 0, {0.1f, 0.5f},
                    {0.14f, 0.26f}, {0.35f, 0.6f}, 0.3f, ParticleSimulationSpace::World, 48);
  (void)ps;
}

GameObject* BuildSpeedLines() {
  GameObject* root = GameObject::Create("BoosterFloatLight");
  root->AddComponent<BoosterFloatLightBehaviour>();
  GameObject* lines = GameObject::Create("Lines", root->transform());
  // SpeedLinesAnimator draws one speed per child in its Start, so the lines must exist by then;
  // one added later would stay put.
  lines->AddComponent<SpeedLinesAnimator>();
  Random::State saved = Random::GetState();  // the lines' layout doesn't touch the game's draws
  // The fixed seed gives the same layout in each scene. The state saved above must be put back
  // afterwards, or every later draw of the game would repeat as well.
  Random::InitState(0x5eed);
  for (int i = 0; i < 18; ++i) {
    const float len = Random::Range(2.5f, 7.0f);
    Part("Line", lines->transform(), Mesh::Quad(), Mats().speedLine,
         {Random::Range(-13.0f, 13.0f), Random::Range(-6.5f, 6.5f), 0.01f * float(i)},
         {len, Random::Range(0.035f, 0.09f), 1});
  }
  Random::SetState(saved);
  return root;
}

GameObject* BuildCoinsMagnet(PlayerController* player) {
  GameObject* go = GameObject::Create("CoinsMagnet");
  auto* body = go->AddComponent<Rigidbody2D>();
  // Kinematic, so gravity and hits don't move it. The coins have no body of their own, and 2D
  // physics needs one on at least one side to report an overlap.
  body->SetBodyType(RigidbodyType2D::Kinematic);
  body->SetUseFullKinematicContacts(true);
  auto* zone = go->AddComponent<CircleCollider2D>();
  // A coin is met when the centres are within 3.5 + 0.35 = 3.85 units, as the coin's own trigger
  // adds its radius.
  zone->SetRadius(3.5f);
  zone->SetIsTrigger(true);
  auto* magnet = go->AddComponent<CoinsMagnetBehaviour>();
  magnet->rigidbodyRef = body;
  magnet->triggerRef = zone;
  magnet->playerTransform = player ? player->transform() : nullptr;
  // Starts at the ball, so the zone doesn't sweep up coins around the origin first.
  if (player) go->transform()->SetPosition(player->transform()->position());
  return go;
}

}  // namespace

const std::vector<ItemPool>& ItemPools() {
  // Each name must equal one given to RegisterItemTemplates, because SetUpRunItems looks the
  // template up by it. A new item needs an entry in both places.
  static const std::vector<ItemPool> pools = {
      {"EnergyFieldPowerUp", 2}, {"ShieldPowerUp", 2},      {"BoosterPowerUp", 2},
      {"PortalIn", 2},           {"PortalOut", 2},          {"PlatformMob", 3},
      {"PowerUpDisabler", 1},    {"Coin", 12},              {"CoinsMagnetPowerUp", 1},
      {"ComboTrigger", 4},       {"ComboColumnHitParticle", 3}, {"PowerUpsPickUp", 2},
      {"CoinPickUpParticle", 6}, {"CoinPickUpRelaxParticle", 3}, {"SpikesBreakParticle", 4},
  };
  return pools;
}

void RegisterItemTemplates() {
  // Has to run before SetUpRunItems, which fetches these templates by name. The lambdas further
  // down exist to bind the extra flag, since a registered builder takes just the parent.
  Templates::Register("ShieldPowerUp", BuildShieldPowerUp);
  Templates::Register("BoosterPowerUp", BuildBoosterPowerUp);
  Templates::Register("EnergyFieldPowerUp", BuildEnergyFieldPowerUp);
  Templates::Register("PortalIn", [](Transform* p) { return BuildPortal(p, true); });
  Templates::Register("PortalOut", [](Transform* p) { return BuildPortal(p, false); });
  Templates::Register("PlatformMob", BuildMob);
  Templates::Register("PowerUpDisabler", BuildPowerUpDisabler);
  Templates::Register("Coin", BuildCoin);
  Templates::Register("CoinsMagnetPowerUp", BuildCoinsMagnetPowerUp);
  Templates::Register("ComboTrigger", BuildComboTrigger);
  Templates::Register("ComboColumnHitParticle", BuildComboColumnHit);
  Templates::Register("PowerUpsPickUp", BuildPowerUpsPickUp);
  // Replaces the scene's first break burst, which stayed active after playing, so every
  // smash took a new copy from its pool; this one goes back to the pool when it is done.
  Templates::Register("SpikesBreakParticle", BuildSpikesBreak);
  Templates::Register("CoinPickUpParticle", [](Transform* p) { return BuildCoinPickUp(p, false); });
  Templates::Register("CoinPickUpRelaxParticle", [](Transform* p) { return BuildCoinPickUp(p, true); });
}

// Meant to run once per scene. A repeat would skip the pools already there but build a second set
// of ball visuals, speed lines and magnet.
void SetUpRunItems(PlayerController* player, PoolManager* pools, ReferenceController* references) {
  if (pools) {
    for (const ItemPool& item : ItemPools()) {
      bool present = false;
      for (const auto& pool : pools->poolsList) present = present || (pool && pool->name == item.name);
      // A pool the scene already has under this name wins: it keeps its own size, and nothing is
      // added beside it.
      if (present) continue;
      PoolSettings settings(item.name, Templates::Get(item.name), item.size, true);
      pools->poolsList.push_back(std::make_unique<Pool>(settings));
    }
  }
  // The pools are filled by now, so items can still spawn without a ball. Speed lines and the
  // magnet are left out too, since they come after this return.
  if (!player) {
    Log::Warning("SetUpRunItems - no ball: the ball's power-up and combo visuals are not built");
    return;
  }
  if (player->comboPlatformHihlightMaterial) {
    player->comboPlatformHihlightMaterial->SetFloat("_Fade", 1);
    // From here on new combo triggers use the ball's own material, so one change of its tint shows
    // on all of them at once.
    ComboHighlightMaterial() = player->comboPlatformHihlightMaterial;
  }
  if (player->powerUpVisualiser) BuildPowerUpIndicators(player->powerUpVisualiser, player->transform());
  if (player->comboVisualiser) BuildComboGlow(player->comboVisualiser, player->transform());
  if (references) AddTrailSparks(references->defaultTrailObject);
  BuildSpeedLines();
  BuildCoinsMagnet(player);
}

}  // namespace game
