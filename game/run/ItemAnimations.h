// ItemAnimations: the idle motions of the level's items and effects, visual only: a bob
// and spin for pick-ups, a spin for rings, scrolling speed lines, a rising "+1", and a
// timer that sends a finished effect back to its pool.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine { class TextMesh; }

/// Bobs its object up and down around where it was placed and spins it about an axis.
class ItemBobbing : public engine::Component {
 public:
  float amplitude = 0.12f;
  float frequency = 1.2f;             // bobs per second
  engine::Vector3 spinAxis{0, 1, 0};
  float spinSpeed = 90;               // degrees per second
  void OnEnable() override;
  void Update() override;

 private:
  engine::Vector3 home_;
  engine::Quaternion homeRotation_;
  float t_ = 0;
  bool homeSet_ = false;
};

/// Deactivates its object a fixed time after each activation (pooled one-shot effects).
class DeactivateAfter : public engine::Component {
 public:
  float lifetime = 1.0f;
  void OnEnable() override { left_ = lifetime; }
  void Update() override;

 private:
  float left_ = 0;
};

/// Moves its child lines leftward in local space and wraps them, so streaks rush past.
class SpeedLinesAnimator : public engine::Component {
 public:
  float width = 26;    // local span the lines wrap over
  float minSpeed = 45, maxSpeed = 80;
  void Start() override;
  void Update() override;

 private:
  // Recycled memory: every pooled item of a new scene fills its list again at its start.
  std::vector<float, engine::RecyclingAllocator<float>> speeds_;
};

/// Rises and fades a world text after each activation (the coin's "+1").
class RisingText : public engine::Component {
 public:
  float riseSpeed = 1.6f;
  float lifetime = 0.6f;
  engine::Color color = engine::Color::white();
  void OnEnable() override;
  void Update() override;

 private:
  engine::TextMesh* text_ = nullptr;
  engine::Vector3 start_;
  float t_ = 0;
};
