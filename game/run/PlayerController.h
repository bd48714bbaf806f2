// PlayerController: the player's ball. A dynamic body of unit mass under gravity with no
// drive of its own: every landing replaces its velocity with a new bounce, a tap slams it
// down, and the landing rule decides how the next bounce goes (normal, edge, side hit,
// jump platform, accelerated after a tap). Also holds the combo counting, death and revive,
// the appearing and death animations and the application of a skin.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/run/FloatingText.h"
#include "game/run/RunTypes.h"
#include "game/run/SkinBehaviour.h"
#include "game/store/ProductData.h"

#include "engine/audio/AudioClip.h"

namespace engine {
class Animator;
class Material;
class ParticleSystem;
class Rigidbody2D;
class Collider2D;
}  // namespace engine

class CameraShake;
class ComboVisualizer;
class GameController;
class HitEffectController;
class ParticleSetuper;
class Pool;
class PowerUpVisualiser;
class ReferenceController;
class SpawnController;
class Platform;

class PlayerController : public engine::Component {
 public:
  enum class State : int { Normal = 0, Accelerating = 1, HittedJumpPlatform = 2 };
  using RotationMode = ::RotationMode;

  static inline PlayerController* instance = nullptr;
  static inline const float initHitCoeX = 1.6f;
  static inline const float initHitCoeY = 1.2f;

  // --- scene-set tuning and references -----------------------------------------------
  engine::Vector2 platformHitForce{3.6f, 5.0f};
  engine::Vector2 jumpPlatfromForce{8.9f, 10.0f};
  float tapForceY = 15.0f;
  float axcelHitCoefX = initHitCoeX;
  float axcelHitCoefY = initHitCoeY;
  float minJumpDelay = 0.1f;
  engine::Rigidbody2D* rigidbodyRef = nullptr;
  SpawnController* spawnController = nullptr;
  GameController* gameController = nullptr;
  engine::Animator* animatorRef = nullptr;
  engine::Transform* skinHolder = nullptr;
  engine::Transform* trailTransform = nullptr;
  PowerUpVisualiser* powerUpVisualiser = nullptr;
  ComboVisualizer* comboVisualiser = nullptr;
  HitEffectController* hitEffectController = nullptr;
  engine::GameObject* playerApperingParticle = nullptr;
  engine::ParticleSystem* playerAppearAbsopsionSparcsParticle = nullptr;
  engine::ParticleSystem* playerAppearCircleParticle = nullptr;
  FloatingText* comboText1 = nullptr;
  FloatingText* comboText2 = nullptr;
  FloatingText* newComboStateText = nullptr;
  std::shared_ptr<engine::Material> comboPlatformHihlightMaterial;

  // --- state -------------------------------------------------------------------------
  State state = State::Normal;
  ComboState comboState = ComboState::None;
  RotationMode rotationMode = RotationMode::Spin;
  engine::Transform* graphicsTransformRef = nullptr;
  engine::RoutineHandle shieldAnimation;
  engine::RoutineHandle deathAnimation;
  ReferenceController* referenceController = nullptr;
  Pool* powerUpsPickUpEffectPool = nullptr;
  Pool* spikesBreakPool = nullptr;
  std::vector<engine::AudioClipPtr, engine::RecyclingAllocator<engine::AudioClipPtr>> defaultHitSounds;  // recycled
  engine::AudioClipPtr portalSound, jumpPlatformSound, energyFieldSound,
      boosterSound, invisiblePlatformSound, powerUpPickUp;
  ParticleSetuper* trailParticleSetuper = nullptr;
  CameraShake* cameraShake = nullptr;
  bool taped = false;
  bool isShieldActive = false;
  bool isBoosterActive = false;
  bool isExtraShieldAllowed = false;
  bool isTapsDisabled = false;
  bool isAnimationActive = false;
  bool isFirstTapPerformed = false;
  bool floatingTextToggle = false;
  bool usingCustomTrail = false;
  /// The skin's own landing effect object, made when the skin was applied; destroyed when
  /// another skin replaces it (a store visit may apply a dozen skins in a row).
  engine::Handle<engine::GameObject> specialHitEffectObject;
  bool checkForPerfectLanding = false;
  float lastPlatfomrHitTime = -1;
  float inertiaCoef = 1;
  float spawnSpeedCoef = 1;
  float shieldAdditionalDuration = 0;
  float prevAxcelY = 0;
  int updatesAfterHit = 0;
  int velocityParameter = 0, onHitParameter = 0;
  int combo = 1, bestCombo = 0;
  int comboPlatformMatColorTintId = 0;
  ProductData::TriggerConditionType triggerConditionType = ProductData::TriggerConditionType::None;
  int triggerConditionCount = 0;
  ProductData::TriggerActionType triggerActionType = ProductData::TriggerActionType::None;
  int triggerActionTime = 0;
  int reviveCount = 0;
  int shieldAddTime = 0, boostAddTime = 0;
  float skinScale = 1;
  int basicStateHits = 5, middleStateHits = 10, ultraStateHits = 15;
  float comboSpeedAddition = 1, targetComboSpeedAddition = 1;
  float basicSpeedAddition = 1.07f, middleSpeedAddition = 1.2f, ultraSpeedAddition = 1.5f;
  engine::RoutineHandle comboSpeedAdditionChangeCoroutine;
  engine::RoutineHandle changeSpeedAddtionScoreCoroutine;

  /// Landings accepted and deaths in this scene (for run figures).
  int deathsCount = 0;
  /// Slams (taps applied in a run) and combo landings counted in a run, in this scene.
  /// The first slam of a run is the simulated start tap.
  int slamsCount = 0;
  int comboLandingsCount = 0;

  float SpeedCoef() const { return spawnSpeedCoef * comboSpeedAddition; }

  // --- static accessors of the live ball ----------------------------------------------
  static engine::Transform* Transform();
  static engine::Vector3 Position();
  static engine::Vector2 Velocity();
  static ComboState GetComboState();
  static bool IsBoosterActive();
  static State CurrentState();
  static bool IsTapsDisabled();
  static void SetTapsDisabled(bool value);
  static void SetSpeedCoef(float value);
  static float GetPathedDistance();
  static int GetBestCombo();
  static void DisableHorizontalAxceleration();
  static void AddSpinerTorque(float torque);
  static void SelectSkin(SkinBehaviour* skin);
  static void PlayDeathAnimation();

  // --- operations ---------------------------------------------------------------------
  void InitiazeProductData(const ProductData& data);
  void InitiazeSkin(SkinBehaviour* skin, bool startInitialization);
  void SimulateFirstTap();
  void Revive(engine::Vector3 respawnPostion);
  void RunPlayerAppearAnimation();
  void OnPlayerDead(DeathReason deathReason);
  void ChangeSpeedScoreAddition(float duration);
  void DisablePlayer();
  void EnablePlayer();

  // Combo rules.
  static void OnComboPlatformHitted();
  void OnNotComboPlatformHitted();
  void BreakCombo(bool showUI);
  void OnComboIncreased();
  void InitNoneComboState();
  void InitBasicComboState();
  void InitMiddleComboState();
  void InitUltraComboState();
  void DisplayComboText(std::string_view text, FloatingText::TextStyle style);
  void DisplayNewComboStateText(std::string_view text, FloatingText::TextStyle style);
  void ChangeComboSpeedAddition(float newValue);

  // Power-ups (the pick-up rules come with the power-ups).
  void InitializeShield(float overrideDuration);
  void InitializeBooster(float boostTime);
  void BreakBooster();
  void BreakAllPowerUps();
  void OnPortalExit();
  /// The pick-ups: "EnergyField", "Shield", "Booster" and "Portal" triggers (and the
  /// coins magnet's "CoinsMagnet").
  void OnPowerUpTriggerEntered(engine::GameObject* item);
  /// The running booster flight; a new booster replaces it.
  engine::RoutineHandle boosterTrajectoryCoroutine;

  // --- lifecycle ----------------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

 private:
  /// An impulse that makes the velocity (a, b) on the unit-mass body.
  void ImpulseToVelocity(engine::Vector2 target);
  void PlayRandomHitSound();
  void PlaySound(const engine::AudioClipPtr& clip);
  void OnPlatformLanding(const engine::Collision2D& collision);
  void ApplyTilting();
  /// The end of the revive move: the ball is back in play.
  void OnReviveArrived();
  /// The skin's trigger action (a booster or a shield for triggerActionTime seconds),
  /// counted as a fired perk; nothing for a skin without one. The callers check the
  /// trigger's condition (a revive, a combo count).
  void RunTriggerAction();
  void ScaleGraphics(engine::Vector3 s);
  float Now() const;

  engine::Routine AppearAnimation();
  engine::Routine DeathAnimation();
  engine::Routine SpeedScoreRoutine(float duration);
  engine::Routine ComboSpeedRoutine(float newValue);
  engine::Routine ShieldAnimation(float shieldDuration);
  engine::Routine BoosterTrajectoryController(float boostTime);
  engine::Routine PortalMove(engine::Vector3 target);
  engine::Routine PortalExit();
  /// Puts the skin graphics (the whole tree) on a layer.
  void SetGraphicsLayer(int layer);
  /// Shows or hides the skin graphics and the trail (portal passage).
  void ShowGraphicsAndTrail(bool shown);

  bool isDisabled_ = false;
  bool reviving_ = false;
};
