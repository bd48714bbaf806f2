// ColorsController: presets onto materials, camera and fog; blends; level and ultra rules.
#include "game/level/ColorsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "game/run/PlayerController.h"

using namespace engine;

namespace {

// Properties are looked up by these exact strings, so correcting the spelling of one here would
// address a different property.
struct PropertyIds {
  int colorLow = Shader::PropertyToID("_ColorLow");
  int colorHigh = Shader::PropertyToID("_ColorHigh");
  int colorX = Shader::PropertyToID("_ColorX");
  int colorY = Shader::PropertyToID("_ColorY");
  int yPosLow = Shader::PropertyToID("_yPosLow");
  int yPosHigh = Shader::PropertyToID("_yPosHigh");
  int gradientStrength = Shader::PropertyToID("_GradientStrength");
  int emissiveStrength = Shader::PropertyToID("_EmissiveStrengh");
  int color = Shader::PropertyToID("_Color");
  int mainColor = Shader::PropertyToID("_MainColor");
  int rimColor = Shader::PropertyToID("_RimColor");
};
const PropertyIds& Ids() {
  // Built on the first call rather than during static initialisation, so no shader lookup runs
  // before the program has started.
  static const PropertyIds ids;
  return ids;
}

// The member order matters: ReadGradient, Foreground and Background fill this by position, and two
// swapped colours or floats would still compile.
struct Gradient8 {
  Color low, high, x, y;
  float yLow, yHigh, strength, emissive;
};

void WriteGradient(Material& m, const Gradient8& g) {
  const PropertyIds& id = Ids();
  m.SetColor(id.colorLow, g.low);
  m.SetColor(id.colorHigh, g.high);
  m.SetColor(id.colorX, g.x);
  m.SetColor(id.colorY, g.y);
  m.SetFloat(id.yPosLow, g.yLow);
  m.SetFloat(id.yPosHigh, g.yHigh);
  m.SetFloat(id.gradientStrength, g.strength);
  m.SetFloat(id.emissiveStrength, g.emissive);
}

Gradient8 ReadGradient(const Material& m) {
  const PropertyIds& id = Ids();
  return {m.GetColor(id.colorLow), m.GetColor(id.colorHigh), m.GetColor(id.colorX),
          m.GetColor(id.colorY), m.GetFloat(id.yPosLow), m.GetFloat(id.yPosHigh),
          m.GetFloat(id.gradientStrength), m.GetFloat(id.emissiveStrength)};
}

Gradient8 Foreground(const ColorsPreset& p) {
  return {p.colorLow, p.colorHigh, p.colorX, p.colorY, p.yPosLow, p.yPosHigh, p.gradientStrength,
          p.emissiveStrength};
}
Gradient8 Background(const ColorsPreset& p) {
  return {p.colorLowBack, p.colorHighBack, p.colorXBack, p.colorYBack, p.yPosLowBack, p.yPosHighBack,
          p.gradientStrengthBack, p.emissiveStrengthBack};
}

bool UsesGradient(const Material& m) { return m.shader() == Shader::Find("Pogo/PlatformGradient"); }

}  // namespace

// --- class-wide operations -------------------------------------------------------------------

void ColorsController::SetPreset(const ColorsPreset* colorPreset) {
  // Only writes the values; currentPreset is left to the caller, which is why Awake assigns it
  // separately.
  if (instance) instance->SetColorPreset(colorPreset);
}

void ColorsController::LerpToPreset(const ColorsPreset* colorPreset) {
  // A null preset is ignored, so a missing ultra or level preset leaves the colours and any
  // running blend as they are.
  if (!instance || !colorPreset) return;
  instance->currentPreset = colorPreset;
  instance->StartBlend(colorPreset);
}

void ColorsController::SetNextLevelPreset(const ColorsPreset* preferedPreset) {
  ColorsController* c = instance;
  if (!c) return;
  // Saved before levelPreset changes, because UpdateCurrentPresetIndex compares the rotation's
  // next entry with the level just left.
  c->prevPreset = c->levelPreset;
  if (preferedPreset) {
    c->levelPreset = preferedPreset;
  } else if (!c->levelPresetsQueue.empty()) {
    c->UpdateCurrentPresetIndex();
    c->levelPreset = c->levelPresetsQueue[size_t(c->currentLevelPresetIndex)];
  } else {
    Log::Warning("SetNextLevelPreset - no preferred preset and no rotation; the colours stay");
  }
  // During an ultra combo only levelPreset is updated; the scene catches up when OnUltraComboBroke
  // blends to it.
  if (PlayerController::GetComboState() != ComboState::Ultra) LerpToPreset(c->levelPreset);
}

void ColorsController::SetNextLevelPreset(int preferedPresetIndex) {
  // An index past the end of the library also gives null, so it falls back to the rotation just as
  // -1 does.
  SetNextLevelPreset(preferedPresetIndex < 0 ? nullptr : ColorsPresets::Get().At(preferedPresetIndex));
}

void ColorsController::SetUltraPreset() {
  if (instance) LerpToPreset(instance->ultraComboPreset);
}

void ColorsController::OnUltraComboBroke() {
  if (instance) LerpToPreset(instance->levelPreset);
}

const ColorsPreset* ColorsController::CurrentPreset() { return instance ? instance->currentPreset : nullptr; }

// --- instance ---------------------------------------------------------------------------------

void ColorsController::Awake() {
  // Set first because SetPreset below reaches this object through instance. The spawn controller,
  // and the rotation if it is to supply the start colours, must be in place before Awake runs.
  instance = this;
  currentLevelPresetIndex = 0;
  const ColorsPreset* start = GetStartPreset();
  prevPreset = levelPreset = currentPreset = start;
  if (start) SetPreset(start);
}

void ColorsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ColorsController::UsePresets(const ColorsPresets& presets) {
  // Copies pointers only: the presets stay owned by the library, which has to outlive this
  // controller.
  levelPresetsQueue.assign(presets.levelRotation().begin(), presets.levelRotation().end());
  ultraComboPreset = presets.ultraComboPreset();
}

const ColorsPreset* ColorsController::GetStartPreset() const {
  if (!spawnController) return nullptr;
  // The generator's hook may be unset or may answer null; both cases fall through to the
  // rotation's first entry.
  if (firstLevelPreferedPreset)
    if (const ColorsPreset* p = firstLevelPreferedPreset(spawnController)) return p;
  return levelPresetsQueue.empty() ? nullptr : levelPresetsQueue.front();
}

void ColorsController::UpdateCurrentPresetIndex() {
  const int n = int(levelPresetsQueue.size());
  if (n == 0) return;
  // Index 0 supplied the fallback start preset, so the first advance goes to entry 1. With the
  // rotation A, B, C at index 0 and B as the level just left, the first step lands on B and the
  // second moves on to C. A rotation of one preset wraps back to itself both times.
  currentLevelPresetIndex = (currentLevelPresetIndex + 1) % n;
  if (levelPresetsQueue[size_t(currentLevelPresetIndex)] == prevPreset)
    currentLevelPresetIndex = (currentLevelPresetIndex + 1) % n;
}

// Shared by the immediate write and by each blend frame. Materials and a camera that are not set
// are skipped, so a partly wired scene still gets the rest of its colours.
void ColorsController::WriteValues(const ColorsPreset& p, bool withFogStart) {
  const PropertyIds& id = Ids();
  if (backgroundPlatformMaterial) WriteGradient(*backgroundPlatformMaterial, Background(p));
  if (platfromMaterial) WriteGradient(*platfromMaterial, Foreground(p));
  if (jumpPlatformMaterial) {
    // Written even when the gradient shader is in use, because ReadValues takes the jump colour
    // back from this property when a blend starts.
    jumpPlatformMaterial->SetColor(id.color, p.jumpColor);
    // On the gradient shader the jump colour tops the foreground's gradient, so jump
    // columns shade like the others in their own colour.
    if (UsesGradient(*jumpPlatformMaterial)) {
      Gradient8 g = Foreground(p);
      g.high = p.jumpColor;
      WriteGradient(*jumpPlatformMaterial, g);
    }
  }
  if (spikedPlatformMaterial) spikedPlatformMaterial->SetColor(id.color, p.spikesColor);
  if (invisiblePlatformMaterial) {
    invisiblePlatformMaterial->SetColor(id.mainColor, p.invisiblePlatformColor);
    invisiblePlatformMaterial->SetColor(id.rimColor, p.invisiblePlatformRimColor);
  }
  if (powerUpsMaterial) powerUpsMaterial->SetColor(id.color, p.powerUpsMainColor);
  if (cameraRef) {
    // The camera's background colour shows only when it clears to a solid colour. The fog below
    // takes the same colour, so distant columns fade into the background.
    cameraRef->clearFlags = CameraClearFlags::SolidColor;
    cameraRef->backgroundColor = p.cameraColor;
  }
  RenderSettings& rs = RenderSettings::Get();
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogColor = p.cameraColor;
  rs.fogEndDistance = p.FogEnd();
  // Left out during a blend: the fog start stays where it was until SetColorPreset writes the
  // target's value at the end.
  if (withFogStart) rs.fogStartDistance = p.FogStart();
}

void ColorsController::SetColorPreset(const ColorsPreset* colorPreset) {
  if (!colorPreset) return;
  WriteValues(*colorPreset, true);
}

void ColorsController::ReadValues(ColorsPreset& v, const ColorsPreset& target) const {
  const PropertyIds& id = Ids();
  // Must come before the reads below. Whatever is not read back, such as portalColor or the
  // colours of a material that is not set, then equals the target and stays constant through the
  // blend.
  v = target;
  if (backgroundPlatformMaterial) {
    Gradient8 g = ReadGradient(*backgroundPlatformMaterial);
    v.colorLowBack = g.low, v.colorHighBack = g.high, v.colorXBack = g.x, v.colorYBack = g.y;
    v.yPosLowBack = g.yLow, v.yPosHighBack = g.yHigh, v.gradientStrengthBack = g.strength;
    v.emissiveStrengthBack = g.emissive;
  }
  if (platfromMaterial) {
    Gradient8 g = ReadGradient(*platfromMaterial);
    v.colorLow = g.low, v.colorHigh = g.high, v.colorX = g.x, v.colorY = g.y;
    v.yPosLow = g.yLow, v.yPosHigh = g.yHigh, v.gradientStrength = g.strength;
    v.emissiveStrength = g.emissive;
  }
  // Read from the plain colour property, not from the gradient's top colour; WriteValues keeps
  // both equal when the gradient shader is used.
  if (jumpPlatformMaterial) v.jumpColor = jumpPlatformMaterial->GetColor(id.color);
  if (spikedPlatformMaterial) v.spikesColor = spikedPlatformMaterial->GetColor(id.color);
  if (invisiblePlatformMaterial) {
    v.invisiblePlatformColor = invisiblePlatformMaterial->GetColor(id.mainColor);
    v.invisiblePlatformRimColor = invisiblePlatformMaterial->GetColor(id.rimColor);
  }
  if (powerUpsMaterial) v.powerUpsMainColor = powerUpsMaterial->GetColor(id.color);
  if (cameraRef) v.cameraColor = cameraRef->backgroundColor;
  // The blend moves the fog's end; its start keeps the target's and is written at the end.
  v.fogStrength = 17 - RenderSettings::Get().fogEndDistance;
}

bool ColorsController::IsBlending() const { return blendTarget_ != nullptr; }

void ColorsController::StartBlend(const ColorsPreset* target) {
  // The blend advances in Update, so on an inactive object the target is applied in one go.
  // Clearing blendTarget_ first drops an older blend that would otherwise resume later and
  // overwrite it.
  if (!gameObject()->activeInHierarchy()) {
    blendTarget_ = nullptr;
    SetColorPreset(target);
    return;
  }
  // Starts from what the scene shows now, also when another blend was under way.
  ReadValues(blendStart_, *target);
  // LerpInto writes only the fields in its tables; this copy gives the remaining members of
  // blendValues_ their values.
  blendValues_ = blendStart_;
  // The pointer doubles as the running flag that IsBlending and Update test. The target is not
  // copied, so it has to stay alive until the blend ends.
  blendTarget_ = target;
  blendElapsed_ = 0;
  // The first step runs with no time elapsed and writes the start values again. With a transition
  // time of 0 it applies the target right here.
  StepBlend();
}

void ColorsController::Update() {
  if (blendTarget_) StepBlend();
}

// The blend parameter is the elapsed time in seconds, limited to 1; once the transition
// time is up the target is applied in full (fog start included).
void ColorsController::StepBlend() {
  // With a transition time of 1 and frames of 0.25 s, the steps blend at 0, 0.25, 0.5 and 0.75,
  // and the fifth applies the target.
  if (blendElapsed_ >= presetTransitionTime) {
    const ColorsPreset* target = blendTarget_;
    blendTarget_ = nullptr;
    SetColorPreset(target);
    return;
  }
  // Each frame blends from the fixed start, not from the previous frame's result, which keeps the
  // change linear in time.
  ColorsPreset::LerpInto(blendValues_, blendStart_, *blendTarget_, Mathf::Clamp01(blendElapsed_));
  WriteValues(blendValues_, false);
  blendElapsed_ += Time::deltaTime();
}
