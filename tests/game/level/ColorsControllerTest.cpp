// The colour presets: every listed property written to the shared materials, camera and
// fog; the blend over a second with its elapsed-seconds parameter and a new blend taking
// over; the start preset; the level rotation with its skip; the ultra preset and its
// break; and the particle colours taken from the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "game/level/ParticleSetuper.h"
#include "game/level/SpawnController.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/SkinBehaviour.h"

using namespace engine;

namespace {

// A preset whose every value is distinct and derived from a seed, so a property written
// from the wrong field shows.
ColorsPreset MakePreset(const char* name, float seed) {
  ColorsPreset p;
  p.name = name;
  int n = 0;
  auto c = [&] {
    ++n;
    return Color(std::fmod(seed * 0.13f + n * 0.071f, 1.0f), std::fmod(seed * 0.29f + n * 0.037f, 1.0f),
                 std::fmod(seed * 0.41f + n * 0.053f, 1.0f), 1.0f - n * 0.01f);
  };
  auto f = [&] { return seed + float(++n) * 0.25f; };
  p.colorHigh = c(), p.colorLow = c(), p.colorX = c(), p.colorY = c();
  p.yPosHigh = f(), p.yPosLow = -f(), p.gradientStrength = f() * 0.1f, p.emissiveStrength = f() * 0.01f;
  p.jumpColor = c(), p.spikesColor = c(), p.invisiblePlatformColor = c(), p.invisiblePlatformRimColor = c();
  p.colorHighBack = c(), p.colorLowBack = c(), p.colorXBack = c(), p.colorYBack = c();
  p.yPosHighBack = f(), p.yPosLowBack = -f(), p.gradientStrengthBack = f() * 0.1f, p.emissiveStrengthBack = f() * 0.01f;
  p.powerUpsMainColor = c(), p.portalColor = c(), p.cameraColor = c();
  p.fogStrength = seed * 0.5f, p.fogSize = seed * 0.1f;
  return p;
}

void ExpectColor(Color a, Color b, float eps, const std::string& what) {
  EXPECT_NEAR(a.r, b.r, eps) << what;
  EXPECT_NEAR(a.g, b.g, eps) << what;
  EXPECT_NEAR(a.b, b.b, eps) << what;
  EXPECT_NEAR(a.a, b.a, eps) << what;
}

struct Colors : ::testing::Test {
  LogCapture log;
  Runtime rt;  // 1/60 s per frame
  ColorsPreset A = MakePreset("A", 1), B = MakePreset("B", 2), C = MakePreset("C", 3), U = MakePreset("U", 4);
  std::shared_ptr<Material> back, fore, jump, spikes, invisible, powerUps;
  Camera* camera = nullptr;
  ColorsController* colors = nullptr;
  SpawnController* spawn = nullptr;

  Colors() {
    back = Material::Create(Shader::PlatformGradient(), "back");
    fore = Material::Create(Shader::PlatformGradient(), "fore");
    jump = Material::Create(Shader::PlatformGradient(), "jump");
    spikes = Material::Create(Shader::UnlitColor(), "spikes");
    invisible = Material::Create(Shader::InvisibleRim(), "invisible");
    powerUps = Material::Create(Shader::UnlitColor(), "powerUps");
    camera = GameObject::Create("cam")->AddComponent<Camera>();
    spawn = GameObject::Create("level")->AddComponent<SpawnController>();
  }

  /// Makes the controller as the scene does (fields set before it wakes).
  ColorsController* Make(std::vector<const ColorsPreset*> rotation, bool withSpawn = true) {
    BuildScope scope;
    colors = GameObject::Create("ColorsController")->AddComponent<ColorsController>();
    colors->backgroundPlatformMaterial = back;
    colors->platfromMaterial = fore;
    colors->jumpPlatformMaterial = jump;
    colors->spikedPlatformMaterial = spikes;
    colors->invisiblePlatformMaterial = invisible;
    colors->powerUpsMaterial = powerUps;
    colors->cameraRef = camera;
    colors->spawnController = withSpawn ? spawn : nullptr;
    colors->levelPresetsQueue.assign(rotation.begin(), rotation.end());
    colors->ultraComboPreset = &U;
    return colors;
  }

  float Now() const { return float(Time::time()); }
  void StepTo(float from, float seconds) {
    while (Now() - from < seconds - 1e-4f) rt.Frame();
  }

  /// Every written value as the preset it shows (reading the scene back).
  void ExpectShows(const ColorsPreset& p, float eps = 1e-5f) {
    struct Row {
      const char* what;
      Color actual, expected;
    };
    const Row colorsRows[] = {
        {"back _ColorLow", back->GetColor("_ColorLow"), p.colorLowBack},
        {"back _ColorHigh", back->GetColor("_ColorHigh"), p.colorHighBack},
        {"back _ColorX", back->GetColor("_ColorX"), p.colorXBack},
        {"back _ColorY", back->GetColor("_ColorY"), p.colorYBack},
        {"fore _ColorLow", fore->GetColor("_ColorLow"), p.colorLow},
        {"fore _ColorHigh", fore->GetColor("_ColorHigh"), p.colorHigh},
        {"fore _ColorX", fore->GetColor("_ColorX"), p.colorX},
        {"fore _ColorY", fore->GetColor("_ColorY"), p.colorY},
        {"jump _Color", jump->GetColor("_Color"), p.jumpColor},
        {"spikes _Color", spikes->GetColor("_Color"), p.spikesColor},
        {"invisible _MainColor", invisible->GetColor("_MainColor"), p.invisiblePlatformColor},
        {"invisible _RimColor", invisible->GetColor("_RimColor"), p.invisiblePlatformRimColor},
        {"powerUps _Color", powerUps->GetColor("_Color"), p.powerUpsMainColor},
        {"camera", camera->backgroundColor, p.cameraColor},
        {"fog colour", RenderSettings::Get().fogColor, p.cameraColor},
    };
    for (const Row& r : colorsRows) ExpectColor(r.actual, r.expected, eps, std::string(p.name) + " " + r.what);
    struct FRow {
      const char* what;
      float actual, expected;
    };
    const FRow floatRows[] = {
        {"back _yPosLow", back->GetFloat("_yPosLow"), p.yPosLowBack},
        {"back _yPosHigh", back->GetFloat("_yPosHigh"), p.yPosHighBack},
        {"back _GradientStrength", back->GetFloat("_GradientStrength"), p.gradientStrengthBack},
        {"back _EmissiveStrengh", back->GetFloat("_EmissiveStrengh"), p.emissiveStrengthBack},
        {"fore _yPosLow", fore->GetFloat("_yPosLow"), p.yPosLow},
        {"fore _yPosHigh", fore->GetFloat("_yPosHigh"), p.yPosHigh},
        {"fore _GradientStrength", fore->GetFloat("_GradientStrength"), p.gradientStrength},
        {"fore _EmissiveStrengh", fore->GetFloat("_EmissiveStrengh"), p.emissiveStrength},
        {"fog end", RenderSettings::Get().fogEndDistance, 17 - p.fogStrength},
    };
    for (const FRow& r : floatRows) EXPECT_NEAR(r.actual, r.expected, eps * 10) << p.name << " " << r.what;
  }
};

TEST_F(Colors, ApplyingAPresetWritesEveryProperty) {
  Make({&A});
  ExpectShows(A);  // the start preset, applied when the controller wakes
  ColorsController::SetPreset(&B);
  ExpectShows(B);
  const RenderSettings& rs = RenderSettings::Get();
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.fogMode, FogMode::Linear);
  EXPECT_FLOAT_EQ(rs.fogStartDistance, 10 - B.fogSize);
  EXPECT_EQ(camera->clearFlags, CameraClearFlags::SolidColor);
  // On the gradient shader the jump colour tops the foreground gradient.
  ExpectColor(jump->GetColor("_ColorHigh"), B.jumpColor, 1e-6f, "jump _ColorHigh");
  ExpectColor(jump->GetColor("_ColorLow"), B.colorLow, 1e-6f, "jump _ColorLow");
}

TEST_F(Colors, StartPresetComesFromTheFirstLevelElseTheRotation) {
  // No spawn controller: no start preset, nothing written.
  Make({&A}, false);
  EXPECT_EQ(ColorsController::CurrentPreset(), nullptr);
  EXPECT_EQ(colors->levelPreset, nullptr);
  GameObject::Destroy(colors->gameObject());
  rt.Frame();
  // The first level's preferred preset.
  static const ColorsPreset* firstLevel = nullptr;
  firstLevel = &C;
  ColorsController::firstLevelPreferedPreset = [](SpawnController*) { return firstLevel; };
  Make({&A, &B});
  EXPECT_EQ(colors->currentPreset, &C);
  EXPECT_EQ(colors->levelPreset, &C);
  EXPECT_EQ(colors->prevPreset, &C);
  ExpectShows(C);
  GameObject::Destroy(colors->gameObject());
  rt.Frame();
  // A first level without a preference: the rotation's first.
  firstLevel = nullptr;
  Make({&B, &A});
  EXPECT_EQ(colors->currentPreset, &B);
  EXPECT_EQ(colors->currentLevelPresetIndex, 0);
  ColorsController::firstLevelPreferedPreset = nullptr;
}

TEST_F(Colors, BlendReachesTheTargetAtOneSecondThenAppliesItExactly) {
  Make({&A});
  float t0 = Now();
  ColorsController::LerpToPreset(&B);
  EXPECT_EQ(ColorsController::CurrentPreset(), &B);  // switches at the start of the blend
  StepTo(t0, 0.5f);
  ColorsPreset half;
  ColorsPreset::LerpInto(half, A, B, 0.5f);
  half.name = "half";
  half.fogSize = A.fogSize;
  ExpectShows(half, 0.02f);
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogStartDistance, 10 - A.fogSize);  // not blended
  EXPECT_TRUE(colors->IsBlending());
  StepTo(t0, 1.02f);
  EXPECT_FALSE(colors->IsBlending());
  ExpectShows(B);
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogStartDistance, 10 - B.fogSize);  // jumps at the end
}

TEST_F(Colors, BlendParameterIsElapsedSecondsNotAFractionOfTheTime) {
  Make({&A});
  colors->presetTransitionTime = 2.0f;
  float t0 = Now();
  ColorsController::LerpToPreset(&B);
  StepTo(t0, 1.05f);
  ExpectShows(B, 1e-4f);  // at the target after one second...
  EXPECT_TRUE(colors->IsBlending());  // ...and held there until the two seconds are up
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogStartDistance, 10 - A.fogSize);
  StepTo(t0, 2.05f);
  EXPECT_FALSE(colors->IsBlending());
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogStartDistance, 10 - B.fogSize);
}

TEST_F(Colors, NewBlendTakesOverFromTheColoursOnScreen) {
  Make({&A});
  float t0 = Now();
  ColorsController::LerpToPreset(&B);
  StepTo(t0, 0.5f);
  ColorsController::LerpToPreset(&C);
  // From the half-way colour straight on to C: never back to B on the way.
  float lastDistance = 1e9f;
  while (colors->IsBlending()) {
    rt.Frame();
    Color now = fore->GetColor("_ColorHigh");
    float d = std::fabs(now.r - C.colorHigh.r) + std::fabs(now.g - C.colorHigh.g) + std::fabs(now.b - C.colorHigh.b);
    EXPECT_LE(d, lastDistance + 1e-5f);
    lastDistance = d;
    ASSERT_LT(Now() - t0, 2.0f);
  }
  EXPECT_NEAR(Now() - t0, 1.5f, 0.05f);
  ExpectShows(C);
}

TEST_F(Colors, LevelBorderWithoutPreferenceTakesTheNextRotationEntry) {
  struct Case {
    std::vector<const ColorsPreset*> rotation;
    std::vector<const ColorsPreset*> borders;  // null: no preference
    std::vector<const ColorsPreset*> levels;   // the level preset after each border
  };
  const Case cases[] = {
      {{&A, &B}, {nullptr}, {&B}},
      {{&A}, {nullptr, nullptr}, {&A, &A}},
      {{&A, &B, &C}, {nullptr, nullptr, nullptr, nullptr}, {&B, &C, &A, &B}},
      // After a preferred B the rotation skips B when it comes round.
      {{&A, &B, &C}, {&B, nullptr}, {&B, &C}},
      {{&A, &B, &C}, {&C, nullptr, nullptr}, {&C, &B, &C}},
  };
  for (const Case& c : cases) {
    Make(c.rotation);
    for (size_t i = 0; i < c.borders.size(); ++i) {
      const ColorsPreset* before = colors->levelPreset;
      ColorsController::SetNextLevelPreset(c.borders[i]);
      EXPECT_EQ(colors->prevPreset, before);
      EXPECT_EQ(colors->levelPreset, c.levels[i]) << "case with " << c.rotation.size() << " presets, border " << i;
      EXPECT_EQ(colors->currentPreset, c.levels[i]);
    }
    GameObject::Destroy(colors->gameObject());
    rt.Frame();
  }
}

TEST_F(Colors, UltraTierHoldsItsColoursUntilTheComboBreaks) {
  Make({&A, &B});
  PlayerController* player = GameObject::Create("Player")->AddComponent<PlayerController>();
  player->comboState = ComboState::Ultra;
  ColorsController::SetUltraPreset();
  EXPECT_EQ(colors->currentPreset, &U);
  float t0 = Now();
  StepTo(t0, 1.1f);
  ExpectShows(U);
  // A level border in the ultra tier changes the level only.
  ColorsController::SetNextLevelPreset(nullptr);
  EXPECT_EQ(colors->levelPreset, &B);
  EXPECT_EQ(colors->currentPreset, &U);
  rt.Frame();
  ExpectShows(U);
  // The break blends to the new level's colours.
  ColorsController::OnUltraComboBroke();
  player->comboState = ComboState::None;
  EXPECT_EQ(colors->currentPreset, &B);
  t0 = Now();
  StepTo(t0, 1.1f);
  ExpectShows(B);
}

TEST_F(Colors, EffectsTakeTheirColourWhenTakenFromTheirPool) {
  Make({&A, &B});
  GameObject *portalObj, *powerObj;
  ParticleSystem* ps;
  ParticleSetuper *portal, *power;
  {
    BuildScope scope;  // as a pool makes its copies: the first activation comes when they wake
    portalObj = GameObject::Create("Portal");
    ps = portalObj->AddComponent<ParticleSystem>();
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.SetKeys({{Color::white(), 0}, {Color::black(), 0.6f}}, {{1, 0}, {0.5f, 0.4f}, {0, 1}});
    portal = portalObj->AddComponent<ParticleSetuper>();
    portal->type = ParticleSetuper::ObjectType::Portal;
    powerObj = GameObject::Create("PowerUp");
    powerObj->AddComponent<ParticleSystem>();
    power = powerObj->AddComponent<ParticleSetuper>();
  }

  EXPECT_FALSE(portal->isFirstEnable);
  EXPECT_EQ(ps->main.startColor, Color::white());  // the pool's copy is not coloured
  // A level change: the next portal taken shows the new colours while the blend runs.
  ColorsController::SetNextLevelPreset(nullptr);
  rt.Frame();
  portalObj->SetActive(false);
  portalObj->SetActive(true);
  EXPECT_EQ(ps->main.startColor, B.portalColor);
  const Gradient& g = ps->colorOverLifetime.color;
  ASSERT_EQ(g.colorKeyCount(), 2);
  ASSERT_EQ(g.alphaKeyCount(), 3);
  EXPECT_EQ(g.colorKey(1).time, 0.6f);
  EXPECT_EQ(g.colorKey(0).color.r, B.portalColor.r);
  EXPECT_EQ(g.colorKey(1).color.g, B.portalColor.g);
  EXPECT_EQ(g.alphaKey(1).alpha, 0.5f);
  EXPECT_EQ(g.alphaKey(1).time, 0.4f);

  // Power-ups: the preset's colour outside a combo, the tier's colour in one.
  auto* powerPs = powerObj->GetComponent<ParticleSystem>();
  powerObj->SetActive(false);
  powerObj->SetActive(true);
  EXPECT_EQ(powerPs->main.startColor, B.powerUpsMainColor);
  auto* visualizer = GameObject::Create("ComboVisualizer")->AddComponent<ComboVisualizer>();
  visualizer->basicStateTextColor = Color(0.1f, 0.8f, 0.9f, 1);
  PlayerController* player = GameObject::Create("Player")->AddComponent<PlayerController>();
  player->comboState = ComboState::Basic;
  powerObj->SetActive(false);
  powerObj->SetActive(true);
  EXPECT_EQ(powerPs->main.startColor, visualizer->basicStateTextColor);
  power->autoComboColorSetup = false;
  powerObj->SetActive(false);
  powerObj->SetActive(true);
  EXPECT_EQ(powerPs->main.startColor, B.powerUpsMainColor);
  power->autoColorSetup = false;
  power->SetColor(Color::black());
  powerObj->SetActive(false);
  powerObj->SetActive(true);
  EXPECT_EQ(powerPs->main.startColor, Color::black());
}

TEST_F(Colors, TrailAndRelaxPortalTakeTheSkinColour) {
  GameController* gc = GameObject::Create("gc")->AddComponent<GameController>();
  auto* skin = GameObject::Create("skin")->AddComponent<SkinBehaviour>();
  skin->hitEffectColor = Color(0.9f, 0.5f, 0.1f, 1);
  gc->currentCharacter = skin;
  auto* trail = GameObject::Create("trail")->AddComponent<ParticleSetuper>();
  for (auto type : {ParticleSetuper::ObjectType::PlayerTrail, ParticleSetuper::ObjectType::RelaxZonePortal}) {
    trail->type = type;
    EXPECT_EQ(trail->GetColorByType(), skin->hitEffectColor);
  }
}

TEST_F(Colors, EmissionRateDrivesTheEmissionSystems) {
  ParticleSystem *a, *b;
  ParticleSetuper* setuper;
  {
    BuildScope scope;
    GameObject* root = GameObject::Create("Glow");
    a = root->AddComponent<ParticleSystem>();
    b = GameObject::Create("Sparks", root->transform())->AddComponent<ParticleSystem>();
    setuper = root->AddComponent<ParticleSetuper>();
  }
  // With no lists set, every system of the effect is driven.
  setuper->SetEmissionRate(42);
  EXPECT_EQ(a->emission.rateOverTime, 42);
  EXPECT_EQ(b->emission.rateOverTime, 42);
  // With lists set, only the listed ones.
  setuper->particlesWithChangableEmission = {b};
  setuper->SetEmissionRate(7);
  EXPECT_EQ(a->emission.rateOverTime, 42);
  EXPECT_EQ(b->emission.rateOverTime, 7);
}

}  // namespace
