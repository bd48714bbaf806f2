// ParticleSystem: emission, simulation and the play state.
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
// Units per second squared, scaled by main.gravityModifier in Step.
constexpr float kGravity = 9.81f;
// Longest single integration step; longer spans are simulated in several steps.
constexpr float kMaxStep = 0.1f;
}  // namespace

// Equal bounds return at once without a random draw, so a constant value leaves the random
// sequence where it was.
float MinMax::Sample() const { return min == max ? min : Random::Range(min, max); }

// Replaces the earlier list. Bursts beyond kMaxBursts are dropped, so a fifth one never fires.
void ParticleSystem::EmissionModule::SetBursts(std::initializer_list<ParticleBurst> list) {
  burstCount = 0;
  for (const ParticleBurst& b : list) {
    if (burstCount == kMaxBursts) break;
    bursts[size_t(burstCount++)] = b;
  }
}

void ParticleSystem::Awake() { EnsurePool(); }

// Resizes only when maxParticles has changed. At least one slot is kept even for zero or negative
// settings, and shrinking cuts count_ so it never exceeds the pool.
void ParticleSystem::EnsurePool() {
  const int want = std::max(1, main.maxParticles);
  if (int(pool_.size()) == want) return;
  pool_.resize(size_t(want));
  count_ = std::min(count_, want);
}

void ParticleSystem::OnEnable() {
  RenderWorld::Get().Add(this);
  // Plays this system alone, since each child system handles its own playOnAwake when it is
  // enabled.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  // An inactive effect shows nothing and starts over when it comes back.
  playing_ = emitting_ = paused_ = false;
  count_ = 0;
  if (Runtime* rt = Runtime::Current())
    if (auto* w = rt->FindService<RenderWorld>()) w->Remove(this);
}

// Calls fn on this system first, then depth-first on every system below it. The callback is a
// plain function pointer, so whatever it needs travels through arg.
void ParticleSystem::ForEachInTree(void (*fn)(ParticleSystem&, const void*), const void* arg,
                                   bool children) {
  fn(*this, arg);
  if (!children) return;
  // Walks the hierarchy directly so no list is allocated.
  struct Walk {
    static void Visit(Transform* t, void (*f)(ParticleSystem&, const void*), const void* a) {
      for (int i = 0; i < t->childCount(); ++i) {
        Transform* c = t->GetChild(i);
        for (const auto& comp : c->gameObject()->components())
          if (auto* ps = dynamic_cast<ParticleSystem*>(comp.get())) f(*ps, a);
        Visit(c, f, a);
      }
    }
  };
  Walk::Visit(transform(), fn, arg);
}

void ParticleSystem::Play(bool withChildren) {
  ForEachInTree(
      [](ParticleSystem& ps, const void*) {
        ps.EnsurePool();
        // Resuming keeps the time, the burst counts and the remaining delay, so the effect carries
        // on where it froze.
        if (ps.paused_) {
          ps.paused_ = false;
          return;
        }
        if (!ps.playing_) {
          ps.time_ = 0;
          ps.emitCarry_ = 0;
          ps.burstCyclesDone_.fill(0);
          // Drawn once per start, so later loops do not wait again.
          ps.delayLeft_ = std::max(0.0f, ps.main.startDelay.Sample());
        }
        ps.playing_ = true;
        ps.emitting_ = true;
      },
      nullptr, withChildren);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForEachInTree(
      [](ParticleSystem& ps, const void* arg) {
        // Particles still alive keep ageing after this, because LateUpdate runs until count_ is 0.
        ps.playing_ = ps.emitting_ = ps.paused_ = false;
        if (*static_cast<const ParticleStopBehavior*>(arg) ==
            ParticleStopBehavior::StopEmittingAndClear)
          ps.count_ = 0;
      },
      &behavior, withChildren);
}

void ParticleSystem::Clear(bool withChildren) {
  ForEachInTree([](ParticleSystem& ps, const void*) { ps.count_ = 0; }, nullptr, withChildren);
}

void ParticleSystem::Pause(bool withChildren) {
  ForEachInTree([](ParticleSystem& ps, const void*) { ps.paused_ = true; }, nullptr,
                withChildren);
}

// The play state is left alone; LateUpdate simulates these particles simply because count_ is
// above 0.
void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EnsurePool();
  EmitNow(count, transform()->localToWorldMatrix(), transform()->rotation());
}

void ParticleSystem::EmitNow(int count, const Matrix4x4& localToWorld, const Quaternion& rotation) {
  const bool world = main.simulationSpace == ParticleSimulationSpace::World;
  const Runtime* rt = Runtime::Current();
  const bool cosmetic = !rt || rt->cosmeticEffects();
  // Particles that do not fit are dropped, not queued: with 990 of 1000 slots in use, a burst of
  // 30 adds 10.
  const int room = int(pool_.size()) - count_;
  count = std::min(count, room);
  for (int i = 0; i < count; ++i) {
    Vector3 pos{0, 0, 0}, dir{0, 0, 1};
    if (shape.enabled) {
      const float r = std::max(0.0f, shape.radius);
      // Inner edge as a fraction of the radius: a thickness of 0.25 gives 0.75, so particles start
      // between 75% and 100% of the radius.
      const float inner = Mathf::Clamp01(1.0f - shape.radiusThickness);
      if (shape.shapeType == ParticleShapeType::Circle) {
        const float a = Random::Range(0.0f, 2.0f * Mathf::PI);
        // Uniform by area between the inner and the outer radius.
        const float k = std::sqrt(Mathf::Lerp(inner * inner, 1.0f, Random::value()));
        dir = {std::cos(a), std::sin(a), 0};
        pos = dir * (r * k);
      } else {
        Vector3 d = Random::insideUnitSphere().normalized();
        // A normalised vector has squared length 1, so a value this small means the draw had no
        // usable direction; up stands in for it.
        if (d.sqrMagnitude() < 0.5f) d = {0, 1, 0};
        // The cube root spreads particles evenly by volume. With inner 0.5 and a draw of 0.5, the
        // lerp gives 0.5625 and k is about 0.83.
        const float k = std::cbrt(Mathf::Lerp(inner * inner * inner, 1.0f, Random::value()));
        dir = d;
        pos = d * (r * k);
      }
    }
    // A reused slot still holds a dead particle's data, so every field has to be written below.
    Particle& p = pool_[size_t(count_++)];
    if (world) {
      p.position = localToWorld.MultiplyPoint3x4(pos);
      // Only the rotation is applied, so the emitter's scale moves start positions but does not
      // change speed.
      p.velocity = (rotation * dir) * main.startSpeed.Sample();
    } else {
      p.position = pos;
      p.velocity = dir * main.startSpeed.Sample();
    }
    p.age = 0;
    // Kept above zero because Step divides age by lifetime.
    p.lifetime = std::max(1e-3f, main.startLifetime.Sample());
    p.startSize = std::max(0.0f, main.startSize.Sample());
    p.size = p.startSize;
    p.rotation = main.startRotation.Sample();
    p.startColor = main.startColor;
    p.color = colorOverLifetime.enabled && cosmetic ? main.startColor * colorOverLifetime.color.Evaluate(0)
                                                    : main.startColor;
  }
}

void ParticleSystem::LateUpdate() {
  if (!playing_ && count_ == 0) return;
  Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_ || seconds <= 0) return;
  // A negative speed counts as zero, which leaves the simulation standing still.
  float left = seconds * std::max(0.0f, main.simulationSpeed);
  while (left > 0) {
    // A span of 0.25 s runs as steps of about 0.1, 0.1 and 0.05.
    const float dt = std::min(left, kMaxStep);
    Step(dt);
    left -= dt;
  }
}

void ParticleSystem::Step(float dt) {
  EnsurePool();

  // Age and move the live particles; the dead are replaced by the last one. Where nothing
  // will draw them only their ages matter: they decide when each dies, and so how much
  // room (and how many random draws) later emissions get.
  const Vector3 gravity{0, -kGravity * main.gravityModifier, 0};
  const Runtime* rt = Runtime::Current();
  const bool cosmetic = !rt || rt->cosmeticEffects();
  for (int i = 0; i < count_;) {
    Particle& p = pool_[size_t(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The index stays put so that the particle moved into this slot is aged in the same pass.
      // Pool order therefore changes as particles die.
      p = pool_[size_t(--count_)];
      continue;
    }
    ++i;
    if (!cosmetic) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    const float t = p.age / p.lifetime;
    p.color = colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(t)
                                        : p.startColor;
    p.size = sizeOverLifetime.enabled ? p.startSize * sizeOverLifetime.size.Evaluate(t)
                                      : p.startSize;
  }

  if (!emitting_) {
    // A finished one-shot system stays "playing" until its last particle is gone.
    if (count_ == 0) playing_ = false;
    return;
  }
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // The part of the step left after the delay still emits: a delay of 0.05 in a step of 0.1
    // leaves 0.05.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  // Where particles start only matters to the picture; their random draws are made either way.
  const Matrix4x4 toWorld = cosmetic ? transform()->localToWorldMatrix() : Matrix4x4::identity();
  const Quaternion rot = cosmetic ? transform()->rotation() : Quaternion::identity();
  const float duration = std::max(1e-3f, main.duration);
  // Emit over [time_, time_ + dt), wrapping at the end of each loop.
  while (dt > 0 && emitting_) {
    const float t0 = time_;
    // Stops at the end of the duration: at time 4.95 of 5 with dt 0.1, this pass covers 0.05 and a
    // looping system spends the other 0.05 from time 0.
    const float step = std::min(dt, duration - t0);
    const float t1 = t0 + step;
    if (emission.enabled) {
      // The fraction is carried over so low rates still emit: 10 per second at 0.016 s adds 0.16 a
      // step, so the seventh step reaches 1.12, emits one and keeps 0.12.
      emitCarry_ += std::max(0.0f, emission.rateOverTime) * step;
      const int n = int(emitCarry_);
      emitCarry_ -= float(n);
      if (n > 0) EmitNow(n, toWorld, rot);
      for (int b = 0; b < emission.burstCount; ++b) {
        const ParticleBurst& burst = emission.bursts[size_t(b)];
        int& done = burstCyclesDone_[size_t(b)];
        // The minimum keeps the start times advancing, without which a burst with cycleCount 0
        // would never leave the loop.
        const float interval = std::max(1e-3f, burst.repeatInterval);
        while (burst.cycleCount == 0 || done < burst.cycleCount) {
          const float at = burst.time + float(done) * interval;
          if (at >= t1 || at >= duration) break;
          // Cycles are fired in order, so every cycle due before t1 fires exactly once.
          if (burst.probability >= 1 || Random::value() < burst.probability)
            EmitNow(burst.count, toWorld, rot);
          // Counted even when the probability draw fails, so a missed cycle is not tried again.
          ++done;
        }
      }
    }
    time_ = t1;
    dt -= step;
    if (time_ >= duration) {
      if (main.loop) {
        time_ = 0;
        // Lets every burst fire again in the next loop.
        burstCyclesDone_.fill(0);
      } else {
        // Only emission ends here; playing_ is cleared by a later step once no particles are left.
        emitting_ = false;
      }
    }
  }
}

}  // namespace engine
