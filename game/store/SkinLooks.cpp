// SkinLooks: the skins' look table and the templates built from it.
#include "game/store/SkinLooks.h"

#include <array>
#include <cmath>
#include <map>
#include <string>

#include "engine/audio/AudioSynth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Shader.h"
#include "engine/render/TrailRenderer.h"
#include "game/level/ParticleSetuper.h"
#include "game/level/TemplateParts.h"
#include "game/scenes/SoundSet.h"

using namespace engine;

namespace game {

namespace {

// Maps channels of 0 to 255 onto the 0 to 1 floats of Color, without clamping; alpha is opaque
// unless given. C8(255, 196, 64) becomes about (1, 0.77, 0.25, 1).
constexpr Color C8(int r, int g, int b, int a = 255) {
  return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Sets the name and the three colours that each skin gives; every other field keeps its SkinLook
// default, so a recipe below lists only what it changes.
SkinLook Look(const char* name, Color base, Color accent, Color rim) {
  SkinLook l;
  l.name = name;
  l.base = base;
  l.accent = accent;
  l.rim = rim;
  return l;
}

SkinLook Sunny() {
  SkinLook l = Look("Sunny", C8(255, 196, 64), C8(255, 244, 200), C8(255, 255, 255, 0));
  // With unlit set, BallMaterial returns a flat material at once, so pattern, gloss, rim, emission
  // and alpha have no effect on this skin. The accent colour is still used, by the Shine part.
  l.unlit = true;  // the classic golden ball: flat gold with a pale highlight
  l.extra = SkinExtra::Shine;
  l.landingSounds = "thump";
  return l;
}

SkinLook Pebble() {
  SkinLook l = Look("Pebble", C8(196, 193, 186), C8(100, 98, 94), C8(245, 243, 236, 140));
  l.pattern = SkinPattern::Speckles;
  l.patternScale = 7;
  l.gloss = 0.05f;
  l.trail = {C8(190, 186, 178), C8(120, 116, 110), 0.25f, 0.3f, false};
  l.sparks = {C8(170, 166, 158), C8(110, 106, 100), 8, 0.45f, 0.3f, 0.08f, 0.8f};
  l.burst = {C8(200, 196, 186), C8(120, 116, 110), 10, 2.0f, 0.16f, 1.2f};
  l.landingSounds = "wood";
  return l;
}

SkinLook Ember() {
  SkinLook l = Look("Ember", C8(255, 104, 18), C8(255, 236, 120), C8(255, 90, 20, 200));
  l.pattern = SkinPattern::Seams;
  l.patternScale = 3.2f;
  l.patternGlow = 0.6f;
  l.emission = 0.25f;
  l.gloss = 0.15f;
  l.trail = {C8(255, 220, 90), C8(200, 30, 0), 0.4f, 0.5f, true};
  // The negative last value is the gravity modifier: these sparks drift upward like embers instead
  // of falling.
  l.sparks = {C8(255, 200, 60), C8(220, 40, 0), 30, 0.5f, 0.6f, 0.2f, -0.35f};
  l.burst = {C8(255, 230, 120), C8(255, 60, 0), 16, 3.5f, 0.2f, -0.2f};
  l.landingSounds = "drum";
  l.gameOverSound = "fizzle";
  return l;
}

SkinLook Frost() {
  SkinLook l = Look("Frost", C8(110, 196, 255), C8(214, 242, 255), C8(230, 250, 255, 255));
  l.pattern = SkinPattern::Facets;
  l.patternScale = 3.5f;
  l.gloss = 1.0f;
  l.emission = 0.15f;
  l.extra = SkinExtra::IceShards;
  l.trail = {C8(230, 248, 255), C8(120, 190, 255), 0.35f, 0.4f, false};
  l.sparks = {C8(255, 255, 255), C8(170, 220, 255), 22, 0.8f, 0.4f, 0.1f, 0.15f};
  l.burst = {C8(255, 255, 255), C8(140, 200, 255), 18, 4.0f, 0.12f, 1.0f};
  l.landingSounds = "glass";
  l.gameOverSound = "shatter";
  return l;
}

SkinLook Tide() {
  SkinLook l = Look("Tide", C8(16, 222, 186), C8(200, 255, 248), C8(210, 255, 252, 200));
  l.pattern = SkinPattern::Waves;
  l.patternScale = 2.5f;
  l.gloss = 0.7f;
  l.trail = {C8(120, 240, 230), C8(10, 110, 150), 0.4f, 0.45f, false};
  l.sparks = {C8(220, 255, 255), C8(120, 230, 230), 18, 0.7f, 0.35f, 0.14f, -0.25f};
  l.burst = {C8(200, 255, 255), C8(30, 180, 200), 20, 3.0f, 0.14f, 1.6f};
  l.landingSounds = "squish";
  return l;
}

SkinLook Volt() {
  SkinLook l = Look("Volt", C8(255, 232, 30), C8(150, 60, 255), C8(190, 120, 255, 220));
  l.pattern = SkinPattern::Zigzag;
  l.patternScale = 6;
  l.patternGlow = 0.3f;
  l.emission = 0.15f;
  l.gloss = 0.4f;
  l.extra = SkinExtra::Bolts;
  l.trail = {C8(200, 140, 255), C8(90, 20, 200), 0.3f, 0.35f, true};
  l.sparks = {C8(255, 250, 150), C8(170, 90, 255), 26, 0.25f, 2.0f, 0.09f, 0};
  l.burst = {C8(255, 255, 200), C8(160, 70, 255), 14, 5.5f, 0.1f, 0.1f};
  l.landingSounds = "pop";
  return l;
}

SkinLook Meadow() {
  SkinLook l = Look("Meadow", C8(160, 236, 70), C8(70, 140, 30), C8(240, 255, 190, 160));
  l.pattern = SkinPattern::Seams;  // a ball of leaves: light plates, dark veins
  l.patternScale = 3;
  l.gloss = 0.25f;
  l.extra = SkinExtra::Sprout;
  // The sprout belongs on top of the ball, so this skin tilts along the path; with a rolling ball
  // the leaves would be carried round underneath.
  l.rotation = RotationMode::Tilting;
  l.trail = {C8(170, 240, 120), C8(40, 130, 40), 0.35f, 0.35f, false};
  l.sparks = {C8(150, 230, 90), C8(255, 240, 120), 12, 0.9f, 0.35f, 0.14f, 0.2f};
  l.burst = {C8(170, 240, 100), C8(60, 160, 50), 12, 2.5f, 0.2f, 0.5f};
  l.landingSounds = "boing";
  return l;
}

SkinLook Titan() {
  SkinLook l = Look("Titan", C8(176, 116, 52), C8(236, 190, 110), C8(255, 220, 160, 140));
  l.pattern = SkinPattern::Bands;
  l.patternScale = 5;
  l.gloss = 0.9f;
  l.extra = SkinExtra::Rings;
  l.rotation = RotationMode::Tilting;
  l.trail = {C8(240, 200, 130), C8(120, 70, 30), 0.3f, 0.55f, false};
  l.burst = {C8(255, 230, 170), C8(160, 100, 40), 20, 3.0f, 0.16f, 1.4f};
  l.landingSounds = "metal";
  l.gameOverSound = "gong";
  return l;
}

SkinLook Wisp() {
  SkinLook l = Look("Wisp", C8(220, 236, 255, 255), C8(255, 255, 255), C8(180, 230, 255, 255));
  l.pattern = SkinPattern::Plain;
  l.gloss = 0.2f;
  l.emission = 0.6f;
  // An alpha below 1 makes SkinMaterial choose blending and the transparent queue, which is what
  // lets the bright core from SpiritTail show through the surface.
  l.alpha = 0.65f;
  l.extra = SkinExtra::SpiritTail;
  l.rotation = RotationMode::Tilting;
  l.trail = {C8(230, 245, 255), C8(140, 190, 255), 0.7f, 0.5f, true};
  l.sparks = {C8(240, 250, 255), C8(150, 200, 255), 16, 0.9f, 0.15f, 0.12f, -0.05f};
  l.burst = {C8(235, 245, 255), C8(160, 200, 255), 12, 1.6f, 0.24f, -0.15f};
  l.landingSounds = "pop";
  l.gameOverSound = "fade";
  return l;
}

SkinLook Nebula() {
  SkinLook l = Look("Nebula", C8(124, 48, 220), C8(255, 240, 255), C8(255, 130, 255, 255));
  l.pattern = SkinPattern::Stars;
  l.patternScale = 6;
  l.patternGlow = 1.0f;
  l.gloss = 0.3f;
  l.extra = SkinExtra::Halo;
  l.trail = {C8(230, 120, 255), C8(40, 10, 120), 0.45f, 0.45f, true};
  l.sparks = {C8(255, 255, 255), C8(220, 150, 255), 14, 1.0f, 0.1f, 0.08f, 0};
  l.burst = {C8(255, 240, 255), C8(150, 60, 255), 16, 3.0f, 0.12f, 0};
  l.landingSounds = "drum";
  return l;
}

SkinLook Phoenix() {
  SkinLook l = Look("Phoenix", C8(204, 24, 36), C8(255, 200, 50), C8(255, 170, 40, 220));
  l.pattern = SkinPattern::Scales;  // feathers
  l.patternScale = 4;
  l.patternGlow = 0.4f;
  l.emission = 0.2f;
  l.gloss = 0.35f;
  l.extra = SkinExtra::Crest;
  l.rotation = RotationMode::Tilting;
  l.trail = {C8(255, 210, 70), C8(190, 0, 30), 0.5f, 0.6f, true};
  l.sparks = {C8(255, 220, 90), C8(230, 30, 20), 40, 0.7f, 0.8f, 0.22f, -0.15f};
  l.burst = {C8(255, 230, 100), C8(220, 20, 20), 22, 4.0f, 0.22f, -0.1f};
  l.landingSounds = "thump";
  l.gameOverSound = "rise";
  return l;
}

SkinLook Aurora() {
  SkinLook l = Look("Aurora", C8(110, 250, 200), C8(255, 255, 255), C8(255, 150, 240, 200));
  l.pattern = SkinPattern::Rainbow;
  l.patternScale = 5;
  l.patternGlow = 0.25f;
  l.emission = 0.2f;
  l.gloss = 0.6f;
  l.extra = SkinExtra::GlowRing;
  l.trail = {C8(120, 255, 210), C8(230, 90, 255), 0.5f, 0.5f, true};
  l.sparks = {C8(140, 255, 220), C8(255, 120, 240), 36, 0.8f, 0.5f, 0.14f, -0.05f};
  l.burst = {C8(150, 255, 230), C8(255, 110, 240), 20, 3.5f, 0.16f, 0.2f};
  l.landingSounds = "glass";
  return l;
}

// The order here is the order SkinLooks() hands out. The registered templates keep pointers to
// these elements, so the array must live as long as they do. It is filled by function calls at
// start-up, so a static initialiser in another source file cannot count on it being ready.
const std::array<SkinLook, 12> kLooks = {Sunny(), Pebble(), Ember(), Frost(),  Tide(),    Volt(),
                                         Meadow(), Titan(), Wisp(),  Nebula(), Phoenix(), Aurora()};

// --- parts -------------------------------------------------------------------------------

// The skin shader; a see-through surface blends over what is behind it.
std::shared_ptr<Material> SkinMaterial(float alpha, const char* name) {
  auto m = Material::Create(Shader::SkinBall(), name);
  // Only the blend mode and queue depend on alpha here; the caller must still pass the value on as
  // "_Alpha". Opaque surfaces keep the material's own defaults.
  if (alpha < 1) {
    m->SetBlendMode(BlendMode::Alpha);
    m->SetRenderQueue(RenderQueue::kTransparent);
  }
  return m;
}

std::shared_ptr<Material> BallMaterial(const SkinLook& l, const char* name) {
  if (l.unlit) return Unlit(l.base, name);
  auto m = SkinMaterial(l.alpha, name);
  m->SetColor("_Color", l.base);
  m->SetColor("_PatternColor", l.accent);
  m->SetColor("_RimColor", l.rim);
  // The enum travels to the shader as a float, so the numeric values of SkinPattern and the
  // shader's pattern numbers must change together.
  m->SetFloat("_Pattern", float(int(l.pattern)));
  m->SetFloat("_PatternScale", l.patternScale);
  m->SetFloat("_PatternGlow", l.patternGlow);
  m->SetFloat("_Gloss", l.gloss);
  m->SetFloat("_Emission", l.emission);
  m->SetFloat("_Alpha", l.alpha);
  return m;
}

// A plain lit surface for the extra parts.
std::shared_ptr<Material> PartMaterial(Color c, Color rim, float gloss, float alpha, const char* name) {
  auto m = SkinMaterial(alpha, name);
  m->SetColor("_Color", c);
  // The pattern colour repeats the base colour, so whatever pattern the shader has by default
  // cannot show up as a second colour on a part.
  m->SetColor("_PatternColor", c);
  m->SetColor("_RimColor", rim);
  m->SetFloat("_Gloss", gloss);
  m->SetFloat("_Alpha", alpha);
  return m;
}

// A torus around the local y axis: major radius 0.5, tube radius 0.05 (both before scaling).
const std::shared_ptr<Mesh>& Torus() {
  // One mesh serves every ring of every skin; the parts differ only in scale. Scaling x and z sets
  // the ring's radius, while y only thickens the tube: {1.55, 1.6, 1.55} gives a major radius of
  // 0.775 and a tube half-height of 0.08.
  static std::shared_ptr<Mesh> torus = Mesh::CreateTorus("Torus", 0.5f, 0.05f, 32, 8, {1, 0, 0}, {0, 0, 1});
  return torus;
}

GameObject* PlayerPart(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                       const std::shared_ptr<Material>& mat, Vector3 pos, Vector3 scale, Vector3 euler = {}) {
  GameObject* go = Part(name, parent, mesh, mat, pos, scale, euler);
  // Same layer as BallGraphics, so whatever picks objects by layer treats the ball and its extras
  // alike.
  go->layer = RenderLayers::kPlayer;
  return go;
}

// A part standing on the ball's surface along direction `dir`, its long axis (local z) outward.
void SurfacePart(const char* name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                 const std::shared_ptr<Material>& mat, Vector3 dir, float out, Vector3 scale) {
  // `out` is the distance from the ball's centre to the part's centre, not to its foot. With a box
  // 1 across before scaling, a shard 0.4 long at 0.55 reaches from 0.35 to 0.75, so its root is
  // buried in a ball of radius 0.5 and no gap shows. `dir` need not be of unit length but must not
  // be zero.
  GameObject* go = PlayerPart(name, parent, mesh, mat, dir.normalized() * out, scale);
  // A look rotation needs an up vector that is not parallel to the direction, so nearly vertical
  // directions use the x axis instead. The shard {0.2, 1, -0.3} normalises to y = 0.94 and takes
  // x; {-0.5, -0.8, -0.3} gives -0.81 and keeps the normal up.
  Vector3 up = std::abs(dir.normalized().y) > 0.9f ? Vector3{1, 0, 0} : Vector3::up();
  go->transform()->SetLocalRotation(Quaternion::LookRotation(dir.normalized(), up));
}

// In the tilting skins the graphics look backwards along the path: local +z points behind
// the ball (screen left), local y up, local x into the screen.
void AddExtras(const SkinLook& l, Transform* g) {
  // All extras are children of the graphics object, so they turn and scale with the ball.
  switch (l.extra) {
    case SkinExtra::None:
      break;
    case SkinExtra::Shine:
      // The highlight is a small sphere sunk into the ball. Its centre lies about 0.39 from the
      // ball's centre and its radius is 0.175, so it reaches about 0.57 and only a cap stands out
      // of a ball of radius 0.5. Moved much further in, it would vanish inside the opaque surface.
      PlayerPart("Shine", g, Mesh::Sphere(), Unlit(l.accent, "BallShine"), {-0.18f, 0.18f, -0.3f},
                 {0.35f, 0.35f, 0.35f});
      break;
    case SkinExtra::IceShards: {
      auto mat = PartMaterial(C8(235, 250, 255), C8(160, 220, 255, 255), 1.0f, 1.0f, "IceShard");
      const Vector3 dirs[] = {{0.2f, 1, -0.3f}, {-0.9f, 0.5f, -0.2f}, {0.9f, 0.35f, -0.3f},
                              {-0.5f, -0.8f, -0.3f}, {0.6f, -0.7f, -0.2f}, {0, 0.1f, -1}};
      for (const Vector3& d : dirs) SurfacePart("Shard", g, Mesh::Box(), mat, d, 0.55f, {0.1f, 0.1f, 0.4f});
      break;
    }
    case SkinExtra::Sprout: {
      auto leaf = PartMaterial(C8(120, 220, 70), C8(220, 255, 160, 160), 0.3f, 1.0f, "Leaf");
      auto stem = PartMaterial(C8(70, 140, 40), C8(0, 0, 0, 0), 0.1f, 1.0f, "Stem");
      // The stem runs from y 0.45 to 0.61: its foot is inside the ball and its tip meets the
      // leaves. The leaves lie on either side of it along z and tilt in opposite senses, opening
      // into a V.
      PlayerPart("Stem", g, Mesh::Box(), stem, {0, 0.53f, 0}, {0.05f, 0.16f, 0.05f});
      PlayerPart("LeafBack", g, Mesh::Sphere(), leaf, {0, 0.62f, 0.17f}, {0.08f, 0.11f, 0.38f}, {-28, 0, 0});
      PlayerPart("LeafFront", g, Mesh::Sphere(), leaf, {0, 0.6f, -0.14f}, {0.08f, 0.1f, 0.3f}, {24, 0, 0});
      break;
    }
    case SkinExtra::Rings: {
      auto metal = PartMaterial(C8(228, 176, 92), C8(255, 230, 170, 200), 1.0f, 1.0f, "Ring");
      // The orientation is a product of two turns, so it is set after creation instead of through
      // the Euler argument. The right factor acts first: 62 degrees about z, then -20 about x.
      // Swapping the factors gives a different ring.
      PlayerPart("Ring", g, Torus(), metal, {}, {1.55f, 1.6f, 1.55f})
          ->transform()
          ->SetLocalRotation(Quaternion::AngleAxis(-20, {1, 0, 0}) * Quaternion::AngleAxis(62, {0, 0, 1}));
      PlayerPart("Ring2", g, Torus(), metal, {}, {1.3f, 1.2f, 1.3f})
          ->transform()
          ->SetLocalRotation(Quaternion::AngleAxis(-70, {0, 0, 1}) * Quaternion::AngleAxis(30, {1, 0, 0}));
      break;
    }
    case SkinExtra::SpiritTail: {
      PlayerPart("Core", g, Mesh::Sphere(), Unlit(C8(245, 252, 255), "WispCore"), {0, 0, 0.05f},
                 {0.42f, 0.42f, 0.42f});
      auto puff = PartMaterial(C8(225, 240, 255), C8(190, 230, 255, 230), 0.1f, 0.35f, "WispPuff");
      puff->SetFloat("_Emission", 0.4f);
      // The puffs shrink as they go back but still overlap, so the tail has no gaps: along z they
      // cover about 0.2 to 0.8, 0.69 to 1.07 and 1.04 to 1.24.
      PlayerPart("Puff1", g, Mesh::Sphere(), puff, {0, 0.05f, 0.5f}, {0.6f, 0.6f, 0.6f});
      PlayerPart("Puff2", g, Mesh::Sphere(), puff, {0, 0.12f, 0.88f}, {0.38f, 0.38f, 0.38f});
      PlayerPart("Puff3", g, Mesh::Sphere(), puff, {0, 0.2f, 1.14f}, {0.2f, 0.2f, 0.2f});
      break;
    }
    case SkinExtra::Halo: {
      // Base alpha and "_Alpha" are both 0, leaving the rim colour to draw the shell. The zero
      // alpha also makes SkinMaterial blend it; an opaque shell of 1.3 would hide the ball inside.
      auto shell = PartMaterial(C8(150, 60, 255, 0), C8(220, 120, 255, 200), 0, 0.0f, "NebulaHalo");
      shell->SetFloat("_RimPower", 2.2f);
      PlayerPart("Halo", g, Mesh::Sphere(), shell, {}, {1.3f, 1.3f, 1.3f});
      auto moon = PartMaterial(C8(255, 220, 250), C8(255, 160, 255, 200), 0.5f, 1.0f, "NebulaMoon");
      // The moon's centre is about 0.67 from the ball's centre, so it sits across the halo's edge
      // at 0.65 and stays clear of the ball itself.
      PlayerPart("Moon", g, Mesh::Sphere(), moon, {0.48f, 0.42f, -0.2f}, {0.14f, 0.14f, 0.14f});
      break;
    }
    case SkinExtra::Crest: {
      const Color colours[] = {C8(255, 214, 60), C8(255, 130, 30), C8(220, 30, 30)};
      const float tilt[] = {-62, -38, -14};
      for (int i = 0; i < 3; ++i) {
        // Each feather needs its own material because the colours differ.
        auto m = PartMaterial(colours[i], C8(255, 220, 120, 180), 0.4f, 1.0f, "Feather");
        m->SetFloat("_Emission", 0.2f);
        // The tilt is kept in degrees for the Euler angles and turned into radians for the
        // position, so that each feather's place follows its slope. At -62 the centre is near y
        // 0.55, z 0.37; at -14 it is near y 0.57, z 0.10. The flatter feathers thus start closer
        // to the top, and the steeper ones further back.
        const float a = tilt[i] * Mathf::Deg2Rad;
        PlayerPart("Feather", g, Mesh::Sphere(), m, {0, 0.18f + 0.42f * std::cos(a + 0.6f), 0.42f * std::sin(-a)},
                   {0.07f, 0.13f, 0.62f}, {tilt[i], 0, 0});
      }
      break;
    }
    case SkinExtra::GlowRing: {
      auto glow = Glow(C8(255, 200, 250), 0.9f, false, "AuroraRing");
      PlayerPart("GlowRing", g, Torus(), glow, {}, {1.45f, 1.0f, 1.45f})
          ->transform()
          ->SetLocalRotation(Quaternion::AngleAxis(-75, {1, 0, 0}) * Quaternion::AngleAxis(18, {0, 0, 1}));
      break;
    }
    case SkinExtra::Bolts: {
      auto mat = PartMaterial(C8(200, 140, 255), C8(255, 255, 200, 200), 0.5f, 1.0f, "Bolt");
      mat->SetFloat("_Emission", 0.5f);
      for (int i = 0; i < 8; ++i) {
        // The half step puts the bolts at 22.5, 67.5 degrees and so on, so none points straight up
        // or sideways. The steepest has a normalised y of about 0.87, below the 0.9 limit in
        // SurfacePart, so all eight use the same up vector and are turned consistently.
        const float a = 2 * Mathf::PI * (float(i) + 0.5f) / 8;
        SurfacePart("Bolt", g, Mesh::Box(), mat, {std::cos(a), std::sin(a), -0.35f}, 0.5f, {0.06f, 0.06f, 0.2f});
      }
      break;
    }
  }
}

// The visible ball with its extras, registered as a template of its own; BuildSkin only refers to
// it.
GameObject* BuildGraphics(const SkinLook& l, Transform* parent) {
  GameObject* g = GameObject::Create("BallGraphics", parent);
  g->layer = RenderLayers::kPlayer;
  g->AddComponent<MeshRenderer>(Mesh::Sphere(), BallMaterial(l, "Ball"));
  g->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  AddExtras(l, g->transform());
  return g;
}

// World-space particles shed behind the ball (or, with rate 0, none until a combo asks).
ParticleSystem* AddSparks(GameObject* go, const SkinSparks& s, float rate) {
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->main.loop = true;
  ps->main.playOnAwake = true;
  ps->main.duration = 1;
  ps->main.startLifetime = {s.lifetime * 0.6f, s.lifetime};
  ps->main.startSpeed = {s.speed * 0.3f, s.speed};
  ps->main.startSize = {s.size * 0.6f, s.size};
  ps->main.startColor = s.from;
  ps->main.gravityModifier = s.gravity;
  // In world space the particles stay where they were shed while the ball moves on; in local space
  // they would travel along with it.
  ps->main.simulationSpace = ParticleSimulationSpace::World;
  // Rate times lifetime is how many particles can be alive at once. The rate counts as at least 50
  // because the combo system is created with rate 0 and raised later: with a lifetime of 0.5 that
  // gives 25 + 4 = 29 instead of the minimum of 8. A combo rate far above 50 would be held back by
  // this cap.
  ps->main.maxParticles = std::max(8, int(std::ceil(std::max(rate, 50.0f) * s.lifetime)) + 4);
  ps->emission.rateOverTime = rate;
  ps->shape.shapeType = ParticleShapeType::Sphere;
  ps->shape.radius = 0.3f;
  ps->colorOverLifetime.enabled = true;
  // Alpha stays high until halfway and reaches 0 at the end of life, so particles fade out instead
  // of popping off.
  ps->colorOverLifetime.color.SetKeys({{s.from, 0}, {s.to, 1}}, {{1, 0}, {0.8f, 0.5f}, {0, 1}});
  ps->sizeOverLifetime.enabled = true;
  ps->sizeOverLifetime.size = AnimationCurve::Linear(0, 1, 1, 0.3f);
  return ps;
}

GameObject* BuildTrail(const SkinLook& l, Transform* parent) {
  GameObject* t = GameObject::Create("SkinTrail", parent);
  auto* trail = t->AddComponent<TrailRenderer>();
  trail->time = l.trail.time;
  trail->widthMultiplier = l.trail.width;
  trail->widthCurve = AnimationCurve::Linear(0, 1, 1, 0.1f);
  trail->colorGradient.SetKeys({{l.trail.head, 0}, {l.trail.tail, 1}}, {{0.85f, 0}, {0.4f, 0.5f}, {0, 1}});
  trail->blendMode = l.trail.additive ? BlendMode::Additive : BlendMode::Alpha;
  auto* setuper = t->AddComponent<ParticleSetuper>();
  setuper->type = ParticleSetuper::ObjectType::PlayerTrail;
  setuper->autoColorSetup = false;
  // Shed all the time, in the skin's colours...
  if (l.sparks.rate > 0) AddSparks(GameObject::Create("Sparks", t->transform()), l.sparks, l.sparks.rate);
  // ...and more while a combo runs (the ball sets this one's rate by the combo tier).
  SkinSparks combo = l.sparks;
  // A look without steady sparks still needs something to shed in a combo, so the values are
  // derived from its trail: the same two colours, and a size of 35% of the width (0.5 gives
  // 0.175).
  if (combo.rate <= 0) combo = {l.trail.head, l.trail.tail, 0, 0.4f, 0.5f, l.trail.width * 0.35f, 0};
  ParticleSystem* comboSparks = AddSparks(GameObject::Create("ComboSparks", t->transform()), combo, 0);
  // Only the combo system goes into this list. The steady sparks stay out of it, so a change of
  // combo tier does not overwrite their rate.
  setuper->particlesWithChangableEmission.push_back(comboSparks);
  return t;
}

GameObject* BuildBurst(const SkinLook& l, Transform* parent) {
  GameObject* go = GameObject::Create("SkinHitEffect", parent);
  auto* ps = go->AddComponent<ParticleSystem>();
  const SkinBurst& b = l.burst;
  ps->main.loop = false;
  // The effect stays silent until something plays it, and being unlooped it then runs once per
  // play.
  ps->main.playOnAwake = false;
  ps->main.duration = 0.5f;
  ps->main.startLifetime = {0.25f, 0.55f};
  ps->main.startSpeed = {b.speed * 0.5f, b.speed};
  ps->main.startSize = {b.size * 0.6f, b.size};
  ps->main.startColor = b.from;
  ps->main.gravityModifier = b.gravity;
  // Room for two full bursts, since particles live up to 0.55 s and a second hit can come before
  // the first has faded. A count of 10 gives a cap of 20.
  ps->main.maxParticles = b.count * 2;
  ps->emission.rateOverTime = 0;
  // The steady rate is 0, so this single burst at time 0 is the only source of particles.
  ps->emission.SetBursts({ParticleBurst{0, b.count, 1, 0.01f, 1}});
  ps->shape.shapeType = ParticleShapeType::Circle;
  ps->shape.radius = 0.2f;
  ps->colorOverLifetime.enabled = true;
  ps->colorOverLifetime.color.SetKeys({{b.from, 0}, {b.to, 1}}, {{1, 0}, {0, 1}});
  return go;
}

// --- game-over sounds --------------------------------------------------------------------

// The recipes below read start before duration: a note gliding over its whole length,
// and a noise burst.
SoundLayer Layer(Waveform w, float f0, float f1, float start, float dur, float gain, Envelope e) {
  return Glide(w, f0, f1, 0, dur, gain, e, start);
}
// `highpass` comes last here so that it can be left out, but Hiss takes it third and `start` last.
// All of these are floats, so the compiler will not notice a mixed-up order.
SoundLayer Noise(float cut0, float cut1, float start, float dur, float gain, Envelope e, float highpass = 0) {
  return Hiss(cut0, cut1, highpass, dur, gain, e, start);
}

// Recipes of the skins' own game-over sounds; an empty recipe for an unknown style.
SoundDef GameOverRecipe(std::string_view style) {
  SoundDef d;
  d.name = "skin_game_over_" + std::string(style);
  d.sampleRate = 32000;
  d.loudness = 0.2f;  // the level of the other events that matter
  d.peak = 0.85f;
  if (style == "shatter") {  // ice breaking: a bright crack, falling glassy tinkles
    d.layers.push_back(Noise(9000, 2500, 0, 0.25f, 1.0f, {0.001f, 0.04f, 0.3f, 0.15f}, 1500));
    const float notes[] = {2637, 2093, 1760, 1319, 1047};
    // The notes descend and start 0.11 s apart, from 0.05 to 0.49 s; each lasts 0.3 s, so
    // neighbours ring into each other.
    for (int i = 0; i < 5; ++i)
      d.layers.push_back(Layer(Waveform::Sine, notes[i], 0, 0.05f + 0.11f * float(i), 0.3f, 0.5f, {0.002f, 0.1f, 0.2f, 0.15f}));
    d.reverbDecay = 1.0f;
  } else if (style == "gong") {  // a heavy metal ring dying away
    SoundLayer g = Layer(Waveform::Sine, 110, 98, 0, 1.6f, 1.0f, {0.003f, 0.3f, 0.5f, 1.0f});
    // A ratio that is not a whole number gives inharmonic overtones, which the ear takes for
    // struck metal. The index falls from 4 to 0.5, so the ring loses its brightness as it dies
    // away.
    g.fmRatio = 1.41f;
    g.fmIndex = 4;
    g.fmIndexEnd = 0.5f;
    d.layers.push_back(g);
    d.layers.push_back(Noise(3000, 300, 0, 0.12f, 0.5f, {0.001f, 0.05f, 0.2f, 0.05f}));
    d.reverbDecay = 1.5f;
  } else if (style == "fade") {  // a breath that drifts down and away
    SoundLayer s = Layer(Waveform::Sine, 880, 330, 0, 1.1f, 0.8f, {0.08f, 0.3f, 0.6f, 0.6f});
    s.vibratoDepth = 0.4f;
    s.vibratoRate = 6;
    d.layers.push_back(s);
    d.layers.push_back(Noise(4000, 800, 0, 1.0f, 0.35f, {0.2f, 0.3f, 0.5f, 0.5f}, 600));
    d.echoDelay = 0.18f;
  } else if (style == "fizzle") {  // embers doused: a hiss and a sinking tone
    d.layers.push_back(Noise(7000, 900, 0, 0.7f, 1.0f, {0.005f, 0.2f, 0.5f, 0.4f}, 400));
    d.layers.push_back(Layer(Waveform::Triangle, 330, 82, 0.05f, 0.7f, 0.6f, {0.01f, 0.2f, 0.6f, 0.3f}));
  } else if (style == "rise") {  // a falling cry that turns upward at the end: the bird will be back
    // The fall ends at 330 Hz after 0.45 s, exactly where and when the next layer starts its climb
    // to 990. Change these numbers together, or the cry breaks in the middle.
    d.layers.push_back(Layer(Waveform::Saw, 660, 330, 0, 0.45f, 0.45f, {0.01f, 0.1f, 0.7f, 0.1f}));
    d.layers.push_back(Layer(Waveform::Triangle, 330, 990, 0.45f, 0.6f, 0.7f, {0.02f, 0.2f, 0.6f, 0.3f}));
    d.layers.push_back(Noise(6000, 2000, 0.45f, 0.5f, 0.3f, {0.05f, 0.2f, 0.4f, 0.2f}, 1200));
    d.reverbDecay = 0.8f;
    d.lowpass = 7000;
  } else {
    // Having no layers is how SkinGameOverSound recognises an unknown style.
    d.layers.clear();
  }
  return d;
}

// Made once per process on first use and shared, like the landing takes.
AudioClipPtr SkinGameOverSound(std::string_view style) {
  // The transparent comparator std::less<> lets `find` take the string_view directly, so a
  // repeated lookup builds no string. The map has no lock, so calls must not overlap between
  // threads.
  static std::map<std::string, AudioClipPtr, std::less<>> made;
  if (auto it = made.find(style); it != made.end()) return it->second;
  SoundDef def = GameOverRecipe(style);
  AudioClipPtr clip;
  if (def.layers.empty()) Log::Warning("[Skins] no game-over sound \"" + std::string(style) + "\"");
  else clip = AudioSynth::Sound(def);
  // A null clip is stored as well, so an unknown style is logged once and later calls return null
  // quietly.
  made.emplace(std::string(style), clip);
  return clip;
}

// --- templates ---------------------------------------------------------------------------

// The template names, made once at registration: building a skin allocates no names.
struct LookNames {
  std::string root, graphics, trail, burst;
};
std::array<LookNames, kLooks.size()>& Names() {
  // Entry i belongs to kLooks[i]. The array has a fixed size and lives until the process ends, so
  // the pointers captured at registration stay valid. The texts are empty until
  // RegisterSkinLookTemplates has run.
  static std::array<LookNames, kLooks.size()> names;
  return names;
}

// The root carries no mesh, only a SkinBehaviour that refers to the other templates. They are
// fetched by name each time a skin is built, so they must be registered by then.
GameObject* BuildSkin(const SkinLook& look, const LookNames& names, Transform* parent) {
  GameObject* d = GameObject::Create(names.root, parent);
  auto* skin = d->AddComponent<SkinBehaviour>();
  skin->prefab = Templates::Get(names.graphics);
  // The hit colour is forced opaque, whatever alpha the base colour has.
  skin->hitEffectColor = look.base.WithAlpha(1);
  skin->rotationMode = look.rotation;
  // A trail width of 0 means no trail template. Both spark systems hang under the trail object, so
  // such a skin sheds no sparks either, even if its look defines some.
  if (look.trail.width > 0) skin->trailPrefab = Templates::Get(names.trail);
  if (look.burst.count > 0) skin->specialHitEffectPrefab = Templates::Get(names.burst);
  const auto& sounds = LandingSounds(look.landingSounds);
  skin->hitSounds.assign(sounds.begin(), sounds.end());
  // Null means the skin has no sound of its own; the test must come first because a null pointer
  // cannot be turned into a string_view. The first skin built with a style pays for synthesising
  // the clip, and later ones share it.
  if (look.gameOverSound) skin->gameOverSound = SkinGameOverSound(look.gameOverSound);
  return d;
}

}  // namespace

std::span<const SkinLook> SkinLooks() { return kLooks; }

// Accepts the bare name as well as the root and graphics template names: "Ember", "Skin.Ember" and
// "Skin.Ember.Graphics" find the same look. The trail and hit-effect names are not shortened and
// give null, as does any unknown name. The match is case-sensitive, and the result points into
// kLooks, so the caller must not delete it.
const SkinLook* FindSkinLook(std::string_view name) {
  // 5 and 9 are the lengths of "Skin." and ".Graphics"; they must follow any change to the names
  // put together in RegisterSkinLookTemplates.
  if (name.starts_with("Skin.")) name.remove_prefix(5);
  if (name.ends_with(".Graphics")) name.remove_suffix(9);
  for (const SkinLook& look : kLooks)
    if (name == look.name) return &look;
  return nullptr;
}

// Registers four templates per look, for example "Skin.Ember" with its ".Graphics", ".Trail" and
// ".HitEffect". Nothing is built here: the lambdas hold pointers into kLooks and Names(), both of
// static lifetime, and do their work when a template is instantiated. Call this before anything
// asks for a skin by name.
void RegisterSkinLookTemplates() {
  for (size_t i = 0; i < kLooks.size(); ++i) {
    const SkinLook* l = &kLooks[i];
    LookNames* n = &Names()[i];
    n->root = std::string("Skin.") + l->name;
    n->graphics = n->root + ".Graphics";
    n->trail = n->root + ".Trail";
    n->burst = n->root + ".HitEffect";
    Templates::Register(n->graphics, [l](Transform* parent) { return BuildGraphics(*l, parent); });
    Templates::Register(n->trail, [l](Transform* parent) { return BuildTrail(*l, parent); });
    Templates::Register(n->burst, [l](Transform* parent) { return BuildBurst(*l, parent); });
    // The root comes last, once the three templates it looks up are registered.
    Templates::Register(n->root, [l, n](Transform* parent) { return BuildSkin(*l, *n, parent); });
  }
}

}  // namespace game
