// Platform: one pooled column of the level. The column that opens a run of platforms
// keeps the run's columns (its parts) and carries the run's collision box; any column may
// be a combo platform with a combo trigger over it; spiked columns carry spikes, mob
// platforms the mob patrolling them.
//
// When the ball lands with a high combo, the run plays a dip wave outward from the column
// it landed on (once per activation); in the ultra tier the wave also breaks spikes and
// knocks off the mob. A column recycles itself (DisablePlatform) once it is behind the
// disabler point: collider off, spikes back, combo marker gone, parts cleared, inactive.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "game/framework/Ease.h"
#include "game/level/PlatformType.h"
#include "game/run/RunTypes.h"

namespace engine {
class BoxCollider2D;
class Material;
class MeshRenderer;
}  // namespace engine
class ComboTrigger;
class MobBehaviour;
class Pool;

class Platform : public engine::Component {
 public:
  PlatformType type = PlatformType::Normal;
  engine::MeshRenderer* meshRenderer = nullptr;
  /// The spikes (spiked kind only).
  engine::GameObject* spikesObject = nullptr;
  bool isComboPlatform = false;
  engine::MaterialPropertyBlock propertyBlock;
  /// Columns of the run this platform opened (itself first).
  // Recycled memory: every platform of every scene build reserves room for its parts.
  std::vector<engine::GameObject*, engine::RecyclingAllocator<engine::GameObject*>> platformParts;
  /// Parts a run's first column has room for before it grows (runs are rarely longer).
  static constexpr size_t kPartsReserve = 32;
  engine::Transform* disablerTransform = nullptr;
  engine::BoxCollider2D* boxCollider = nullptr;
  Pool* comboTriggerPool = nullptr;
  Pool* spikesBreakPool = nullptr;
  ComboTrigger* comboTrigger = nullptr;
  /// The platform that opened the run, for columns added after spikes.
  Platform* startColumnRef = nullptr;
  /// The mob patrolling a mob platform.
  MobBehaviour* mobRef = nullptr;

  // Appearing columns (a zone the endless flow never enters; kept for it).
  bool supportsApperaingZoneAnimation = false;
  bool appearingZoneAnimationActive = false;
  bool skipFirstOnEnable = true;
  bool isComboAnimationAvailable = true;
  float appearingZoneNormalHeight = 0;
  float appearingZoneStartHeight = -4.5f;
  float appearingZoneAnimFinishDifference = 5.0f;
  float appearingZoneAnimStartDifference = 10.0f;
  float appearingZoneAnimOneDivByDifferenceDelta = 0;
  Ease::Type appearingEasingFunction = Ease::Type::CubicIn;

  /// Seconds between the columns of a dip wave, and its depths.
  static constexpr float comboWaveStep = 0.06f;
  static constexpr float comboDipNormal = 0.12f, comboDipUltra = 0.32f;

  /// Recycles the column (see the banner) and returns it to its pool.
  virtual void DisablePlatform();
  /// Adds a column to the run this platform opened; with the flag the column remembers
  /// this platform as its run's start.
  virtual void AddPlatformPart(engine::GameObject* platform, bool isItSpawnPlatformPart);
  /// Marks the column as a combo platform and puts a combo trigger over it.
  void InitializeCombo();
  /// Drops the combo mark; with manualDisable the combo trigger is disabled too.
  void DisableComboLook(bool manualDisable);
  /// The dip wave after a combo landing: played by the platform that opened the run.
  void RunComboAnimation(ComboState comboState);
  /// Starts the wave from the column under the ball (once per activation).
  void StartComboAnimation(ComboState comboState);
  /// Breaks the spikes off a spiked column.
  void DestroySpikes();
  /// Remembers the mob of a mob platform (other kinds ignore it).
  void SetMobReference(MobBehaviour* mob);
  /// Writes "_EmissiveStrengh" for one renderer through the property block.
  void SetEmissionPropertyValue(float emission, engine::MeshRenderer* renderer);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 protected:
  engine::Routine ComboAnimationController(int animationStartIndex, bool isUltra);
  void PlatformComboAnimation(engine::Transform* animatedPlatformTransform, bool isUltra);
  /// Shows the column in the combo colours (kinds with their own look keep it).
  void ShowComboLook(bool show);

 private:
  /// The rise from below while the appearing zone's animation runs (kept apart from
  /// Update, whose every-frame path is the disabler check alone).
  [[gnu::noinline]] void UpdateAppearing();
  std::shared_ptr<engine::Material> lookBeforeCombo_;
};
