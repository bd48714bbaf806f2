/*
 * Drives the ball through a run: its taps, bounces, hazards, revives and skins. Update only notes
 * a tap or a fall below the level; FixedUpdate turns the tap into a downward slam, and the next
 * contact reads `state` and `inertiaCoef` to choose the bounce. Falls, spikes and mobs meet in
 * OnPlayerDead, which either ends the run or carries the switched-off ball to a revive platform,
 * where OnReviveArrived restores it. InitiazeProductData has to run before InitiazeSkin, which
 * builds the graphics at the scale it stored. The static accessors reach the current ball through
 * `instance`, set in Awake.
 */
#include "game/run/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RecycledCallable.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/framework/AudioController.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenExtensions.h"
#include "game/level/ColorsController.h"
#include "game/level/ComboTrigger.h"
#include "game/level/LevelBorderBehaviour.h"
#include "game/level/ParticleSetuper.h"
#include "game/level/Platform.h"
#include "game/level/ShieldPlaformBehaviour.h"
#include "game/level/SpawnController.h"
#include "game/run/CameraController.h"
#include "game/run/CameraShake.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/GameController.h"
#include "game/run/HitEffectController.h"
#include "game/run/PhysicsHelper.h"
#include "game/run/PowerUpVisualiser.h"
#include "game/run/ReferenceController.h"
#include "game/run/RunFeedback.h"
#include "game/run/RunStats.h"
#include "game/run/ScorePointer.h"
#include "game/shell/SaveController.h"

using namespace engine;

namespace {
// In a run, a ball below this height is lost or rescued by the shield; a platform contact below it
// counts as a side hit.
constexpr float kLostBelowY = -2.0f;
constexpr float kMenuDisableBelowY = -4.0f;
}  // namespace

// --- static accessors ---------------------------------------------------------------------

engine::Transform* PlayerController::Transform() { return instance ? instance->transform() : nullptr; }
// Without a ball these accessors return a neutral value (zero, None, Normal or false) and the
// setters do nothing, so they may be called before one exists.
Vector3 PlayerController::Position() { return instance ? instance->transform()->position() : Vector3{}; }
Vector2 PlayerController::Velocity() {
  return instance && instance->rigidbodyRef ? instance->rigidbodyRef->velocity() : Vector2{};
}
ComboState PlayerController::GetComboState() { return instance ? instance->comboState : ComboState::None; }
bool PlayerController::IsBoosterActive() { return instance && instance->isBoosterActive; }
PlayerController::State PlayerController::CurrentState() { return instance ? instance->state : State::Normal; }
bool PlayerController::IsTapsDisabled() { return instance && instance->isTapsDisabled; }
void PlayerController::SetTapsDisabled(bool value) {
  if (instance) instance->isTapsDisabled = value;
}
void PlayerController::SetSpeedCoef(float value) {
  if (instance) instance->spawnSpeedCoef = value;
}
// FixedUpdate holds the ball near x = 0 until the first tap, so its x is also the distance
// covered.
float PlayerController::GetPathedDistance() { return instance ? instance->transform()->position().x : 0; }
int PlayerController::GetBestCombo() { return instance ? instance->bestCombo : 0; }
void PlayerController::DisableHorizontalAxceleration() {
  // Normal and slam bounces multiply their forward speed from this value, so with zero they go
  // straight up.
  if (instance) instance->platformHitForce.x = 0;
}
void PlayerController::AddSpinerTorque(float torque) {
  if (instance && instance->rigidbodyRef) instance->rigidbodyRef->AddTorque(torque, ForceMode2D::Force);
}
void PlayerController::SelectSkin(SkinBehaviour* skin) {
  if (instance) instance->InitiazeSkin(skin, false);
}
void PlayerController::PlayDeathAnimation() {
  if (instance) instance->deathAnimation = instance->StartRoutine(instance->DeathAnimation());
}

// --- lifecycle -----------------------------------------------------------------------------

void PlayerController::Awake() {
  instance = this;
  referenceController = ReferenceController::instance;
  // Puts the last landing at least a second in the past, as level time starts at zero.
  lastPlatfomrHitTime = -1;
  spawnSpeedCoef = 1;
  combo = 1;
  isAnimationActive = false;
  velocityParameter = Animator::StringToHash("velocity");
  onHitParameter = Animator::StringToHash("onHit");
  powerUpsPickUpEffectPool = PoolManager::GetPoolByName("PowerUpsPickUp");
  spikesBreakPool = PoolManager::GetPoolByName("SpikesBreakParticle");
  comboPlatformMatColorTintId = Shader::PropertyToID("_TintColor");
  const AudioController::Sounds& sounds = AudioController::GetSounds();
  defaultHitSounds = {sounds.defaultHitSound};
  jumpPlatformSound = sounds.jumpPlatformSound;
  energyFieldSound = sounds.energyFieldSound;
  boosterSound = sounds.boosterSound;
  invisiblePlatformSound = sounds.invisiblePlatformSound;
  portalSound = sounds.portalSound;
  powerUpPickUp = sounds.powerUpPickUp;
  if (!rigidbodyRef) rigidbodyRef = GetComponent<Rigidbody2D>();
}

void PlayerController::Start() {
  if (CameraController::instance) cameraShake = CameraController::instance->cameraShake;
  if (auto* save = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_combo))
    bestCombo = save->Value();
}

void PlayerController::OnDestroy() {
  // A newer ball may already have registered itself; only the current one may clear the pointer.
  if (instance == this) instance = nullptr;
}

float PlayerController::Now() const { return float(Time::timeSinceLevelLoad()); }

// Applies the difference between target and current velocity as one impulse, which gives exactly
// the target for a body of mass 1. From (3, -8) to a target of (4, 10) the impulse is (1, 18). The
// body must exist.
void PlayerController::ImpulseToVelocity(Vector2 target) {
  Vector2 v = rigidbodyRef->velocity();
  rigidbodyRef->AddForce(target - v, ForceMode2D::Impulse);
}

void PlayerController::PlaySound(const AudioClipPtr& clip) {
  AudioController::PlaySound(clip, 1.0f, 1.0f);
}

void PlayerController::PlayRandomHitSound() {
  if (defaultHitSounds.empty()) return;
  PlaySound(defaultHitSounds[size_t(Random::Range(0, int(defaultHitSounds.size())))]);
}

// --- every frame ---------------------------------------------------------------------------

void PlayerController::Update() {
  RunStats::distance = transform()->position().x;
  if (GameController::IsGameActive()) {
    bool quitUp = gameController && gameController->isActiveQuitUI;
    if (!quitUp && Input::GetPointerDown() && !Input::pointerUsedByUI()) {
      if (isFirstTapPerformed) {
        // The tap is only noted here and used up in FixedUpdate, so several taps between two
        // physics steps give one slam.
        taped = true;
        lastPlatfomrHitTime = -1;  // a tap re-opens landing at once
      }
    }
    Vector3 p = transform()->position();
    // isDisabled_ keeps a ball that is already on its way to a revive platform from being lost
    // again.
    if (p.y < kLostBelowY && !isDisabled_) {
      if (isShieldActive) {
        // The shield rescues the ball: at least 2 s of shield left, and back above the level.
        if (powerUpVisualiser && powerUpVisualiser->ShieldTimeLeft() < 2) {
          // Worked out before the time left is overwritten: with 0.5 s left, the extra duration is
          // 1.5 s and the visualiser is then set to 2 s.
          shieldAdditionalDuration = 2 - powerUpVisualiser->ShieldTimeLeft();
          powerUpVisualiser->SetShieldTimeLeft(2);
        }
        // The velocity is read before the move and written back after it, so the ball flies on at
        // the same speed from one unit ahead at height 3.
        Vector2 v = rigidbodyRef->velocity();
        rigidbodyRef->SetPosition({p.x + 1, 3});
        rigidbodyRef->SetVelocity(v);
      } else {
        BreakCombo(false);
        OnPlayerDead(DeathReason::Falling);
      }
    }
  } else if (transform()->position().y < kMenuDisableBelowY && !isDisabled_) {
    // Outside a run a fallen ball is just switched off, once, with no death counted.
    DisablePlayer();
  }
}

// --- every physics step --------------------------------------------------------------------

void PlayerController::FixedUpdate() {
  if (!rigidbodyRef) return;
  if (GameController::IsGameActive()) {
    // A landing sets updatesAfterHit to 0. A tap waiting in the next step raises it to 1 and stays
    // pending, and the step after that slams, so the bounce has taken hold before the slam
    // replaces it.
    if (taped) {
      if (updatesAfterHit <= 0) {
        ++updatesAfterHit;  // a tap in the step of a landing waits one step
      } else {
        // Cleared even when the slam is refused below, so a tap made during a slam or with taps
        // disabled is dropped and not saved for later.
        taped = false;
        if ((state == State::Normal || state == State::HittedJumpPlatform) && !isTapsDisabled) {
          if (isBoosterActive) BreakBooster();
          // The higher flight from a jump platform or shield pad gets a slam half as strong again.
          float k = state == State::HittedJumpPlatform ? 1.5f : 1.0f;
          Vector2 v = rigidbodyRef->velocity();
          ImpulseToVelocity({v.x, -(tapForceY * k * SpeedCoef())});
          // Carries half of the slam's extra forward speed into the bounce after the slam landing.
          // With axcelHitCoefX at 1.4 the slam landing uses 1.4, the next normal bounce 1.2, and
          // the one after that 1. A slam from a jump platform leaves the coefficient as it was.
          if (state == State::Normal) inertiaCoef = (axcelHitCoefX - 1) * 0.5f + 1;
          state = State::Accelerating;
          ++slamsCount;
          RunFeedback::OnSlam();
        }
      }
    } else if (updatesAfterHit <= 0) {
      ++updatesAfterHit;
    }
    if (rotationMode == RotationMode::Tilting) ApplyTilting();
  } else {
    // Remembered so that InitiazeSkin can hand the vertical speed back after a skin change, and
    // the ball's bouncing goes on.
    prevAxcelY = rigidbodyRef->velocity().y;
    if (!isFirstTapPerformed) {
      Vector2 pos = rigidbodyRef->position();
      // Before the first tap the ball bounces on the spot; if it drifts more than 0.1 sideways it
      // is put back at x = 0, at a height between 0 and 5.
      if (std::fabs(pos.x) > 0.1f) rigidbodyRef->SetPosition({0, Mathf::Clamp(pos.y, 0.0f, 5.0f)});
    }
  }
}

// Turns the graphics along the flight, with extra lift `c` that grows with forward speed and fades
// out as the ball falls, reaching zero at v.y = -5. For v = (6, -2.5), c is 0.48, halved to 0.24,
// and the direction's y is -0.5 + 0.24 = -0.26.
void PlayerController::ApplyTilting() {
  Vector2 v = rigidbodyRef->velocity();
  if (isAnimationActive && animatorRef) animatorRef->SetFloat(velocityParameter, v.y);
  // A ball that hardly moves has no direction to face, so it keeps its last rotation.
  if (v.sqrMagnitude() < 1e-10f || !graphicsTransformRef) return;
  float c = Mathf::Clamp(0.33f * v.x - 1.5f, 0.0f, 1.2f);
  if (v.y < 0) c *= Mathf::Clamp(0.2f * v.y + 1, 0.0f, 1.0f);
  Vector3 dir{-5, Mathf::Clamp(0.25f * v.y, -0.5f, 1.0f) + c, 0};
  graphicsTransformRef->SetRotation(Quaternion::LookRotation(dir, Vector3::up()));
}

// --- contacts ------------------------------------------------------------------------------

void PlayerController::OnCollisionEnter2D(const Collision2D& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("Platform")) OnPlatformLanding(collision);
}

void PlayerController::OnPlatformLanding(const Collision2D& collision) {
  // Comes before the early returns, so any platform contact ends the speed score of a jump flight.
  ChangeSpeedScoreAddition(0);
  float now = Now();
  Vector3 ball = transform()->position();
  Vector3 platformPos = collision.transform->position();
  // Filters repeated contacts of one landing. Both this test and the height test come before the
  // time is stored, so an ignored contact does not hold back the next real landing.
  if (now - lastPlatfomrHitTime < minJumpDelay) return;
  if (ball.y < platformPos.y - 1) return;
  lastPlatfomrHitTime = now;

  Platform* platform = collision.gameObject->GetComponent<Platform>();
  PlatformType type = platform ? platform->type : PlatformType::Normal;
  // True only when there is a Platform component, which is why the edge landing can call
  // DisableComboLook without a null check.
  bool isCombo = platform && platform->isComboPlatform;
  if (combo >= middleStateHits && type != PlatformType::Jump && platform)
    platform->RunComboAnimation(comboState);

  Bounds2D b = collision.collider->bounds();
  float L = b.min.x, R = b.max.x, x = ball.x;
  Vector2 v = rigidbodyRef->velocity();

  // More than 0.25 short of the left edge, the ball has struck the platform's side: with the edge
  // at x = 10, a ball at 9.7 is pushed slightly back and down. The platform's type plays no part,
  // so spikes do not kill here.
  if (ball.y < kLostBelowY || L - x > 0.25f) {  // side hit
    PlayRandomHitSound();
    ImpulseToVelocity({-0.2f, v.y - 0.3f});
    if (isCombo) OnComboPlatformHitted();
    else OnNotComboPlatformHitted();
    return;
  }

  // Past the right edge the overhang decides. With the edge at x = 10, a ball at 10.2 lands
  // normally, one at 10.4 bounces with 1.3 times the forward speed, and one at 10.5 goes over.
  // Spikes and jump platforms have no effect in this branch.
  if (x - R > 0.3f) {  // edge landing
    PlayRandomHitSound();
    float f = platformHitForce.x * inertiaCoef * SpeedCoef();
    float k = state == State::Accelerating ? axcelHitCoefY : 1.0f;
    if (x - R >= 0.45f) {  // going over the edge
      // No upward bounce: the vertical speed is multiplied by 1.5, and `state` is kept, so a slam
      // is still under way at the next contact.
      ImpulseToVelocity({f * k, 1.5f * v.y});
      return;
    }
    ImpulseToVelocity({1.3f * f * k, platformHitForce.y * k});
    if (state == State::Accelerating) RunFeedback::OnSlamLanding();
    state = State::Normal;
    if (isCombo) {
      OnComboPlatformHitted();
      platform->DisableComboLook(true);
    } else {
      OnNotComboPlatformHitted();
    }
    return;
  }

  // Normal landing.
  if (type == PlatformType::Invisible) PlaySound(invisiblePlatformSound);
  else if (type == PlatformType::Jump) PlaySound(jumpPlatformSound);
  else PlayRandomHitSound();
  if (rotationMode == RotationMode::Tilting && animatorRef) animatorRef->SetTrigger(onHitParameter);

  if (type == PlatformType::Spiked) {
    // A shield or a combo of at least middleStateHits breaks the spikes. `state` is left alone in
    // that case, so a slam onto them still earns the slam bounce below.
    if (isShieldActive || combo >= middleStateHits) {
      if (platform) platform->DestroySpikes();
      if (cameraShake) cameraShake->ShakeOnce(2.5f, 3.5f, 0.1f, 0.3f, false, float(Random::Range(-100, 100)));
    } else {
      OnPlayerDead(DeathReason::Spikes);
      state = State::Normal;
    }
    BreakCombo(true);
  } else if (type == PlatformType::Jump) {
    // The state left here picks the bounce in the switch below. A jump platform overrides even a
    // slam; on other platforms a slam is kept until its bounce is given, and a leftover jump state
    // is cleared.
    state = State::HittedJumpPlatform;
  } else if (state != State::Accelerating) {
    state = State::Normal;
  }

  // Unlike side and edge hits, a landing on top asks ComboTrigger whether a combo platform was
  // hit, and only the miss is handled here.
  if (!ComboTrigger::IsHittedComboPlatform()) OnNotComboPlatformHitted();

  // In a booster flight the ball's velocity is left to the flight, so touching a platform gives no
  // bounce.
  if (!isBoosterActive) {
    switch (state) {
      case State::Normal:
        // The forward part is zero until the first tap, so the waiting ball bounces straight up.
        ImpulseToVelocity({platformHitForce.x * inertiaCoef * SpeedCoef() * (isFirstTapPerformed ? 1.0f : 0.0f),
                           platformHitForce.y});
        // The carried-over speed lasts for one normal bounce.
        inertiaCoef = 1;
        break;
      case State::Accelerating:
        ImpulseToVelocity({platformHitForce.x * axcelHitCoefX * SpeedCoef(), axcelHitCoefY * platformHitForce.y});
        state = State::Normal;
        RunFeedback::OnSlamLanding();
        break;
      case State::HittedJumpPlatform:
        ImpulseToVelocity({jumpPlatfromForce.x * inertiaCoef * SpeedCoef(), jumpPlatfromForce.y});
        // Raised after the impulse, so it counts from the next bounce. With forward forces of 6
        // for jump and 4 for normal platforms, each jump adds (1.5 - 1) * 0.1 = 0.05, up to a
        // limit of 2.
        inertiaCoef = std::min(inertiaCoef + (jumpPlatfromForce.x / platformHitForce.x - 1) * 0.1f, 2.0f);
        ChangeSpeedScoreAddition(0.5f);
        break;
    }
  }
  // Makes a tap that is already waiting hold for one step; see FixedUpdate.
  updatesAfterHit = 0;
  if (hitEffectController) hitEffectController->Play({ball.x, platformPos.y + 0.02f, ball.z});
  isExtraShieldAllowed = false;
}

void PlayerController::OnCollisionStay2D(const Collision2D&) {
  if (!rigidbodyRef || isBoosterActive) return;
  // Tests for exactly zero: a ball still moving up or down while touching keeps the speed its
  // landing gave it.
  if (rigidbodyRef->velocity().y != 0.0f) return;
  // A ball that came to rest is relaunched with an accelerated bounce.
  ImpulseToVelocity({platformHitForce.x * axcelHitCoefX * SpeedCoef(), axcelHitCoefY * platformHitForce.y});
  state = State::Normal;
}

void PlayerController::OnTriggerEnter2D(Collider2D* other) {
  if (!other) return;
  GameObject* go = other->gameObject();
  Vector3 ball = transform()->position();
  float now = Now();

  if (go->CompareTag("ShieldPlatform") &&
      (isShieldActive || isExtraShieldAllowed || comboState == ComboState::Ultra)) {
    if (now - lastPlatfomrHitTime < minJumpDelay) return;
    // A shield, or the one extra bounce still allowed, works anywhere on the pad. An Ultra combo
    // alone works only within 0.5 of its centre and costs the combo: with the pad at x = 10, a
    // ball at 10.4 bounces and one at 10.6 gets nothing.
    bool shielded = isShieldActive || isExtraShieldAllowed;
    bool bounce = shielded;
    if (!shielded && std::fabs(ball.x - go->transform()->position().x) < 0.5f) {
      BreakCombo(true);
      bounce = true;
    }
    if (!bounce) return;
    // The extra bounce is used up here, or by the next normal landing.
    isExtraShieldAllowed = false;
    lastPlatfomrHitTime = now;
    PlaySound(invisiblePlatformSound);
    // Counts as a jump flight, so a tap during it slams 1.5 times as hard, although the bounce
    // itself has slam strength.
    state = State::HittedJumpPlatform;
    ImpulseToVelocity({platformHitForce.x * inertiaCoef * axcelHitCoefX * SpeedCoef(),
                       axcelHitCoefY * platformHitForce.y});
    inertiaCoef = 1;
    if (auto* shield = go->GetComponentInParent<ShieldPlaformBehaviour>()) shield->OnHit();
    return;
  }
  if (go->CompareTag("LevelBorder")) {
    auto* border = go->GetComponent<LevelBorderBehaviour>();
    // A border without its component passes -1 in place of a preset.
    ColorsController::SetNextLevelPreset(border ? border->preferedColorsPreset : -1);
    return;
  }
  if (go->CompareTag("Mob")) {
    // Same rule as for spikes: a shield or a large enough combo destroys the mob, otherwise the
    // mob kills the ball. BreakCombo runs in both cases.
    if (isShieldActive || combo >= middleStateHits) {
      Vector3 mobPos = go->transform()->position();
      go->SetActive(false);
      if (spikesBreakPool) spikesBreakPool->GetPooledObject(mobPos);
      if (cameraShake) cameraShake->ShakeOnce(2.5f, 3.5f, 0.1f, 0.3f, false, float(Random::Range(-100, 100)));
    } else {
      state = State::Normal;
      inertiaCoef = 1;
      OnPlayerDead(DeathReason::Mob);
    }
    BreakCombo(true);
    return;
  }
  if (go->CompareTag("PowerUpDisabler")) {
    BreakAllPowerUps();
    return;
  }
  if (go->CompareTag("ScorePointer")) {
    if (GameController::instance && GameController::instance->playerHighscorePointer)
      GameController::instance->playerHighscorePointer->RunPassedAnimation();
    return;
  }
  // A booster flight skips pick-ups only; the borders, mobs and disablers handled above still
  // count.
  if (isBoosterActive) return;
  OnPowerUpTriggerEntered(go);
}

// --- speed score ---------------------------------------------------------------------------

void PlayerController::ChangeSpeedScoreAddition(float duration) {
  // A stopped routine never reaches its closing call with zero points, so that call is made here.
  // A duration of 0 just ends the current series; a longer one replaces it.
  if (Routines::IsRunning(changeSpeedAddtionScoreCoroutine)) {
    StopRoutine(changeSpeedAddtionScoreCoroutine);
    GameController::AddScorePoints(0, 1.15f);
  }
  if (duration > 0.01f) changeSpeedAddtionScoreCoroutine = StartRoutine(SpeedScoreRoutine(duration));
}

// Gives one point at once and one for each further 0.1 s before the end: 0.5 s gives 1 + 4 = 5
// points at ordinary frame rates. The remainder is carried over, but a single long frame still
// gives only one point.
Routine PlayerController::SpeedScoreRoutine(float duration) {
  float elapsed = 0, sinceLast = 0;
  GameController::AddScorePoints(1, 1.15f);
  while (elapsed < duration) {
    co_await NextFrame();
    float dt = Time::deltaTime();
    elapsed += dt;
    sinceLast += dt;
    if (sinceLast >= 0.1f && elapsed < duration) {
      sinceLast -= 0.1f;
      GameController::AddScorePoints(1, 1.15f);
    }
  }
  GameController::AddScorePoints(0, 1.15f);
}

// --- death and revive ----------------------------------------------------------------------

void PlayerController::OnPlayerDead(DeathReason deathReason) {
  ChangeSpeedScoreAddition(0);
  if (reviving_) return;  // already on the way to a revive platform
  // Only a run can end: a second hazard in the same step as the first (spikes and a mob,
  // say), or one met in the menu, must not end it again.
  if (!GameController::IsGameActive()) return;
  ++deathsCount;
  ++RunStats::deaths;
  RunStats::lastDeathReason = int(deathReason);
  RunFeedback::OnPlayerDeath(deathReason);
  // A dead ball flies no further: a booster flight ends here, so a revive starts the ball
  // from rest on its platform and a ball whose run ended falls (and plays its death) under
  // gravity, instead of the old flight steering it on.
  if (isBoosterActive || Routines::IsRunning(boosterTrajectoryCoroutine)) {
    if (Routines::IsRunning(boosterTrajectoryCoroutine)) StopRoutine(boosterTrajectoryCoroutine);
    BreakBooster();
  }
  // With no revives left the run ends. A ball lost by falling is already below the level, so it
  // gets no death animation.
  if (reviveCount <= 0) {
    if (gameController) gameController->GameOver();
    if (deathReason != DeathReason::Falling) deathAnimation = StartRoutine(DeathAnimation());
    return;
  }
  if (!rigidbodyRef || !rigidbodyRef->simulated()) return;
  // Physics is switched off before the move, so neither gravity nor contacts disturb the ball on
  // its way to height 2 at the revive platform.
  DisablePlayer();
  Revive({SpawnController::SpawnRevivePlatform(), 2, 0});
}

Routine PlayerController::DeathAnimation() {
  // Stops the ball and then pops it upwards, while the loop pushes the graphics from depth 0 to 1
  // within a second. OnReviveArrived undoes both the layer and the depth.
  ImpulseToVelocity({0, 0});
  rigidbodyRef->AddForce({0, 5}, ForceMode2D::Impulse);
  SetGraphicsLayer(0);  // the whole skin, its extra parts too, falls behind the platforms
  float t = 0;
  while (t < 1.0f) {
    if (graphicsTransformRef) {
      Vector3 p = graphicsTransformRef->localPosition();
      graphicsTransformRef->SetLocalPosition({p.x, p.y, t});
    }
    co_await NextFrame();
    t += Time::deltaTime();
  }
}

void PlayerController::Revive(Vector3 respawnPostion) {
  // Blocks further deaths until OnReviveArrived clears it.
  reviving_ = true;
  // The move is a linear position animation in scaled time; the ball comes back on arrival.
  Handle<PlayerController> self(this);
  // The callback holds a handle instead of `this`, so a ball destroyed during the 0.8 s is simply
  // not found.
  DOMove(transform(), respawnPostion, 0.8f)->OnComplete(Recycled([self] {  // recycled: one per revive
    if (PlayerController* p = self.Get()) p->OnReviveArrived();
  }));
}

void PlayerController::OnReviveArrived() {
  reviving_ = false;
  // Has to come before ImpulseToVelocity, which needs a dynamic, simulated body to act on.
  EnablePlayer();
  if (gameController) gameController->OnPlayerRevived();
  state = State::Normal;
  inertiaCoef = 1;
  ImpulseToVelocity({0, 0});
  if (Routines::IsRunning(deathAnimation)) StopRoutine(deathAnimation);
  if (graphicsTransformRef) {
    SetGraphicsLayer(PhysicsHelper::LayerPlayer());
    graphicsTransformRef->SetLocalPosition({0, 0, 0});
  }
  if (triggerConditionType == ProductData::TriggerConditionType::Revive) RunTriggerAction();
  // The revive is spent on arrival, not at the moment of death.
  --reviveCount;
}

void PlayerController::RunTriggerAction() {
  if (triggerActionType == ProductData::TriggerActionType::Boost) {
    ++RunStats::perks;
    InitializeBooster(float(triggerActionTime));
  } else if (triggerActionType == ProductData::TriggerActionType::Shield) {
    ++RunStats::perks;
    InitializeShield(float(triggerActionTime));
  }
}

// Takes the ball out of physics and hides its graphics and trail, while isDisabled_ keeps Update
// from treating it as lost. EnablePlayer reverses each of these.
void PlayerController::DisablePlayer() {
  isDisabled_ = true;
  if (rigidbodyRef) {
    rigidbodyRef->SetBodyType(RigidbodyType2D::Kinematic);
    rigidbodyRef->SetSimulated(false);
  }
  if (animatorRef) animatorRef->gameObject()->SetActive(false);
  if (trailTransform) trailTransform->gameObject()->SetActive(false);
}

void PlayerController::EnablePlayer() {
  isDisabled_ = false;
  if (rigidbodyRef) {
    rigidbodyRef->SetBodyType(RigidbodyType2D::Dynamic);
    rigidbodyRef->SetSimulated(true);
  }
  if (animatorRef) animatorRef->gameObject()->SetActive(true);
  if (trailTransform) trailTransform->gameObject()->SetActive(true);
}

// --- skins ---------------------------------------------------------------------------------

void PlayerController::SimulateFirstTap() {
  // Update ignores pointer taps until isFirstTapPerformed is set, so the opening tap is fed in
  // here and becomes a slam in FixedUpdate.
  taped = true;
  lastPlatfomrHitTime = -1;
  isFirstTapPerformed = true;
}

void PlayerController::InitiazeProductData(const ProductData& data) {
  triggerConditionType = data.triggerConditionType;
  triggerConditionCount = data.triggerConditionCount;
  triggerActionType = data.triggerActionType;
  triggerActionTime = data.triggerActionTime;
  reviveCount = data.reviveCount;
  shieldAddTime = data.shieldAddTime;
  boostAddTime = data.boostAddTime;
  skinScale = data.skinScale;
  // Multiplies the initial coefficients, not the current ones, so applying data twice does not add
  // up: 1.4 with addVelocity 1.1 gives 1.54 each time.
  axcelHitCoefX = initHitCoeX * data.addVelocity;
  axcelHitCoefY = initHitCoeY * data.addVelocity;
}

// With startInitialization the ball gets its first skin, waits for a first tap and plays the
// appearing animation. Without it, the old graphics and trail are removed first and the ball
// carries on.
void PlayerController::InitiazeSkin(SkinBehaviour* skin, bool startInitialization) {
  if (!skin) {
    Log::Error("InitiazeSkin - no skin to apply");
    return;
  }
  if (!startInitialization && graphicsTransformRef) {
    GameObject::Destroy(graphicsTransformRef->gameObject());
    graphicsTransformRef = nullptr;
  }
  transform()->SetLocalRotation(Quaternion::identity());
  if (rigidbodyRef) rigidbodyRef->SetRotation(0);
  if (skin->Prefab() && skinHolder) {
    GameObject* g = Instantiate(skin->Prefab(), skinHolder);
    if (g) {
      graphicsTransformRef = g->transform();
      graphicsTransformRef->SetLocalPosition({0, 0, 0});
      graphicsTransformRef->SetLocalScale({skinScale, skinScale, skinScale});
    }
  }
  rotationMode = skin->GetRotationMode();
  defaultHitSounds.assign(skin->HitSounds().begin(), skin->HitSounds().end());
  if (defaultHitSounds.empty()) defaultHitSounds = {AudioController::GetSounds().defaultHitSound};

  // Landing effect: the skin's own, or the default one tinted with the skin colour.
  ParticleSystem* effect = nullptr;
  // Only an effect created for the previous skin is destroyed; the default one is shared and
  // merely recoloured below.
  if (GameObject* previous = specialHitEffectObject.Get()) GameObject::Destroy(previous);
  specialHitEffectObject = {};
  if (skin->SpecialHitEffectPrefab()) {
    if (GameObject* e = Instantiate(skin->SpecialHitEffectPrefab())) {
      specialHitEffectObject = Handle<GameObject>(e);
      effect = e->GetComponent<ParticleSystem>();
    }
  } else if (referenceController && referenceController->defaultHitEffect) {
    effect = referenceController->defaultHitEffect;
    Color c = skin->HitEffectColor();
    effect->colorOverLifetime.enabled = true;
    effect->colorOverLifetime.color.SetKeys({{c, 0}, {c, 1}}, {{1, 0}, {0, 1}});
  }
  if (hitEffectController) hitEffectController->Init(effect);

  // Trail: the skin's own, or the shared default one.
  if (!startInitialization && trailTransform) {
    // Detached first, so the shared default trail survives for later skins. usingCustomTrail still
    // describes the old trail at this point, so it must be read before the code below changes it.
    trailTransform->SetParent(nullptr, true);
    trailTransform->gameObject()->SetActive(false);
    if (usingCustomTrail) GameObject::Destroy(trailTransform->gameObject());
    trailTransform = nullptr;
  }
  if (skin->TrailPrefab()) {
    if (GameObject* t = Instantiate(skin->TrailPrefab(), transform())) {
      trailTransform = t->transform();
      trailTransform->SetLocalPosition({0, 0, 0});
      usingCustomTrail = true;
    }
  } else if (referenceController && referenceController->defaultTrailObject) {
    trailTransform = referenceController->defaultTrailObject->transform();
    trailTransform->SetParent(transform(), false);
    trailTransform->SetLocalPosition({0, 0, 0});
    trailTransform->gameObject()->SetActive(true);
    usingCustomTrail = false;
  }
  trailParticleSetuper = trailTransform ? trailTransform->gameObject()->GetComponent<ParticleSetuper>() : nullptr;
  if (trailParticleSetuper) trailParticleSetuper->SetEmissionRate(0);

  if (rigidbodyRef) {
    rigidbodyRef->SetAngularVelocity(0);
    rigidbodyRef->SetVelocity({0, prevAxcelY});
    // Tilting skins are turned by ApplyTilting, so the body must not spin as well; the others are
    // left free to rotate.
    rigidbodyRef->SetFreezeRotation(rotationMode == RotationMode::Tilting);
  }

  if (startInitialization) {
    Color c = skin->HitEffectColor();
    if (playerAppearAbsopsionSparcsParticle) {
      auto& col = playerAppearAbsopsionSparcsParticle->colorOverLifetime;
      col.enabled = true;
      col.color.SetKeys({{c, 0}, {c, 1}}, {{0, 0}, {1, 1}});
    }
    if (playerAppearCircleParticle) {
      auto& col = playerAppearCircleParticle->colorOverLifetime;
      col.enabled = true;
      col.color.SetKeys({{c, 0}, {c, 1}}, {{0.2f, 0}, {0.1f, 0.3f}, {0, 1}});
    }
    isFirstTapPerformed = false;
    RunPlayerAppearAnimation();
  }
}

void PlayerController::RunPlayerAppearAnimation() { StartRoutine(AppearAnimation()); }

// The appearing animation scales the skin graphics: scaling the body's own transform would
// shrink its collider to nothing while it is in the world.
void PlayerController::ScaleGraphics(Vector3 s) {
  if (skinHolder) skinHolder->SetLocalScale(s);
}

namespace {
// The appear particle waiting to be hidden half a second after the ball shows. Kept here
// rather than captured, so the delayed call's function holds no handle and needs no heap;
// one ball appears at a time, and a handle left from an earlier scene reads as empty.
// Never destroyed: it outlives the scenes and the block recycler at exit. Made with the
// program, not at the first appearance, which is in play.
Handle<GameObject>* const gParticleToHide = new Handle<GameObject>();
Handle<GameObject>& ParticleToHide() { return *gParticleToHide; }
}  // namespace

Routine PlayerController::AppearAnimation() {
  DisablePlayer();
  if (playerApperingParticle) {
    playerApperingParticle->transform()->SetPosition(transform()->position());
    playerApperingParticle->SetActive(true);
  }
  co_await WaitForSeconds(1.0f);
  EnablePlayer();
  if (playerApperingParticle) {
    ParticleToHide() = playerApperingParticle;
    Tween::DelayedCall(0.5f, [] {
      if (GameObject* g = ParticleToHide().Get()) g->SetActive(false);
    });
  }
  ScaleGraphics({0, 0, 0});
  float timer = 0;
  for (;;) {  // grow
    float s = 1.4f * std::min(timer / 0.15f, 1.0f);
    ScaleGraphics({s, s, s});
    timer += Time::deltaTime();
    // A tap cuts the animation short at full size, so the run does not start with a half-grown
    // ball.
    if (taped) {
      ScaleGraphics({1, 1, 1});
      co_return;
    }
    if (timer >= 0.15f) break;
    co_await NextFrame();
  }
  timer = 0.15f;
  for (;;) {  // settle
    // The timer now counts down: 0.15 gives 1.4, 0.075 gives 1.2 and 0 gives 1.
    float s = 1 + 0.4f * std::min(timer / 0.15f, 1.0f);
    ScaleGraphics({s, s, s});
    timer -= Time::deltaTime();
    if (taped) {
      ScaleGraphics({1, 1, 1});
      co_return;
    }
    if (timer <= 0) break;
    co_await NextFrame();
  }
  ScaleGraphics({1, 1, 1});
  // From here on ApplyTilting passes the vertical speed to the animator.
  isAnimationActive = true;
}
