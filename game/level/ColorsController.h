// ColorsController: colours the whole scene from one preset: the shared platform materials
// (one write recolours every platform of a kind, pooled or not yet spawned), the camera's
// clear colour and the linear fog. Each level brings its preferred preset (or the next one
// of a fallback rotation) and the scene blends to it over about a second; the ultra combo
// blends to a special preset and a break blends back to the level's.
//
// A new blend takes over from the one running, starting from the colours on screen, so
// the scene never jumps back to an older target.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/level/ColorsPreset.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine
class SpawnController;

class ColorsController : public engine::Component {
 public:
  static inline ColorsController* instance = nullptr;
  /// The preferred colours of the generator's first level (set by the level generator; null:
  /// none). Read once, for the start preset.
  static inline const ColorsPreset* (*firstLevelPreferedPreset)(SpawnController* spawnController) = nullptr;

  float presetTransitionTime = 1.0f;
  std::shared_ptr<engine::Material> backgroundPlatformMaterial;
  std::shared_ptr<engine::Material> platfromMaterial;
  std::shared_ptr<engine::Material> jumpPlatformMaterial;
  std::shared_ptr<engine::Material> spikedPlatformMaterial;
  std::shared_ptr<engine::Material> hologramMaterial;  // not written here
  std::shared_ptr<engine::Material> powerUpsMaterial;
  std::shared_ptr<engine::Material> invisiblePlatformMaterial;
  engine::Camera* cameraRef = nullptr;
  SpawnController* spawnController = nullptr;
  /// The fallback rotation of level colours.
  std::vector<const ColorsPreset*, engine::RecyclingAllocator<const ColorsPreset*>> levelPresetsQueue;  // recycled
  const ColorsPreset* ultraComboPreset = nullptr;
  const ColorsPreset* currentPreset = nullptr;
  const ColorsPreset* levelPreset = nullptr;
  const ColorsPreset* prevPreset = nullptr;
  int currentLevelPresetIndex = 0;

  /// Applies a preset at once.
  static void SetPreset(const ColorsPreset* colorPreset);
  /// Blends to a preset over presetTransitionTime; CurrentPreset switches at once.
  static void LerpToPreset(const ColorsPreset* colorPreset);
  /// A level border was passed: the level takes its preferred preset, or the next one of
  /// the rotation, and the scene blends to it unless the combo is in its ultra tier.
  static void SetNextLevelPreset(const ColorsPreset* preferedPreset);
  /// The same with a preset named by its place in the preset library (-1: none preferred).
  static void SetNextLevelPreset(int preferedPresetIndex);
  /// Blends to the ultra-combo preset.
  static void SetUltraPreset();
  /// Blends back to the level's preset.
  static void OnUltraComboBroke();
  /// The preset the scene shows or is blending to.
  static const ColorsPreset* CurrentPreset();

  /// The first level's preferred preset, else the rotation's first; none without a spawn
  /// controller.
  const ColorsPreset* GetStartPreset() const;
  /// Advances the rotation, skipping the preset of the level just left.
  void UpdateCurrentPresetIndex();
  /// Writes every property of the preset to the materials, the camera and the fog.
  void SetColorPreset(const ColorsPreset* colorPreset);
  /// Takes the rotation and the ultra preset of a library.
  void UsePresets(const ColorsPresets& presets);

  bool IsBlending() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  /// One frame of the running blend.
  void StepBlend();
  /// Writes colours and floats (and, with withFogStart, the fog start) of values.
  void WriteValues(const ColorsPreset& values, bool withFogStart);
  /// The values on screen now; fields nothing shows keep target's.
  void ReadValues(ColorsPreset& values, const ColorsPreset& target) const;
  void StartBlend(const ColorsPreset* target);

  // The blend runs in Update rather than as a routine, so a level change allocates nothing.
  const ColorsPreset* blendTarget_ = nullptr;
  float blendElapsed_ = 0;
  ColorsPreset blendStart_, blendValues_;
};
