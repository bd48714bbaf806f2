// ParticleSystem: world-space billboard particles from a fixed pool.
//
// Modules follow the usual layout: `main` (duration, looping, start values, simulation
// space, pool size), `emission` (rate over time and bursts), `shape` (circle or sphere with
// a radius), `colorOverLifetime` (a gradient multiplied into the start colour),
// `sizeOverLifetime` (a curve multiplied into the start size) and `renderer` (blending and
// an optional texture; a soft round dot without one).
//
// Simulation runs in LateUpdate (after game code has moved the emitter) with or without a
// renderer, so headless code and tests can read particleCount. Random values come from
// engine::Random. The pool holds main.maxParticles particles and is sized when the system
// plays (or when maxParticles changes); nothing is allocated while it runs.
// Play, Stop and Clear act on child systems too unless told otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// A value drawn uniformly between min and max (both included) each time it is used.
struct MinMax {
  float min = 0, max = 0;
  MinMax() = default;
  MinMax(float v) : min(v), max(v) {}  // NOLINT: a constant reads like a plain float
  MinMax(float lo, float hi) : min(lo), max(hi) {}
  float Sample() const;
};

enum class ParticleSimulationSpace : uint8_t { Local, World };
enum class ParticleShapeType : uint8_t { Circle, Sphere };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
  float time = 0;          // seconds into the system's duration
  int count = 10;          // particles per burst
  int cycleCount = 1;      // bursts per duration (0 = every repeatInterval for ever)
  float repeatInterval = 0.01f;
  float probability = 1;   // chance that a cycle emits
};

class ParticleSystem : public Component {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;  // plays each time the object becomes active
    MinMax startDelay{0};
    MinMax startLifetime{5};
    MinMax startSpeed{5};
    MinMax startSize{1};
    MinMax startRotation{0};  // degrees, in the screen plane
    Color startColor = Color::white();
    float gravityModifier = 0;  // times 9.81 units/s^2 downward
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    int maxParticles = 1000;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    static constexpr int kMaxBursts = 4;
    std::array<ParticleBurst, kMaxBursts> bursts{};
    int burstCount = 0;
    void SetBursts(std::initializer_list<ParticleBurst> list);
  };
  struct ShapeModule {
    bool enabled = true;  // off: particles start at the emitter moving along its forward axis
    ParticleShapeType shapeType = ParticleShapeType::Sphere;
    float radius = 1;
    /// 1 fills the whole circle/sphere, 0 emits from its edge only.
    float radiusThickness = 1;
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    AnimationCurve size = AnimationCurve::Constant(1);  // over normalised age 0..1
  };
  struct RendererModule {
    BlendMode blendMode = BlendMode::Additive;
    std::shared_ptr<Texture> texture;  // null: a soft round dot
  };

  struct Particle {
    Vector3 position;  // world space (local space when simulated locally)
    Vector3 velocity;
    float age = 0, lifetime = 1;
    float startSize = 1, size = 1;
    float rotation = 0;  // degrees
    Color startColor, color;
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;
  RendererModule renderer;

  /// Starts (or restarts after Stop) emitting from the beginning of the duration.
  void Play(bool withChildren = true);
  /// Stops emitting; with StopEmittingAndClear the live particles go too.
  void Stop(bool withChildren = true,
            ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  /// Removes every live particle (emission state unchanged).
  void Clear(bool withChildren = true);
  /// Freezes the simulation until Play.
  void Pause(bool withChildren = true);
  /// Emits `count` particles now, whether playing or not.
  void Emit(int count);
  /// Advances the simulation by `seconds` (LateUpdate does this with the frame time).
  void Simulate(float seconds);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && emitting_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !playing_ && !paused_ && count_ == 0; }
  /// Playing or still showing particles.
  bool IsAlive() const { return playing_ || count_ > 0; }
  int particleCount() const { return count_; }
  /// Seconds into the current duration.
  float time() const { return time_; }
  const Particle* particles() const { return pool_.data(); }
  /// Pool capacity currently allocated.
  int capacity() const { return int(pool_.size()); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class RenderWorld;
  void EnsurePool();
  void Step(float dt);
  void EmitNow(int count, const Matrix4x4& localToWorld, const Quaternion& rotation);
  void ForEachInTree(void (*fn)(ParticleSystem&, const void*), const void* arg, bool children);

  std::vector<Particle, RecyclingAllocator<Particle>> pool_;  // refilled by every scene build
  int count_ = 0;
  float time_ = 0;       // position in the duration
  float delayLeft_ = 0;  // start delay still to wait
  float emitCarry_ = 0;  // fractional particles owed by the rate
  std::array<int, EmissionModule::kMaxBursts> burstCyclesDone_{};
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  int worldIndex_ = -1;
};

}  // namespace engine
