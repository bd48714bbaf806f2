// ItemAnimations: bobbing, self-deactivation, speed lines and rising texts.
#include "game/run/ItemAnimations.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"

using namespace engine;

void ItemBobbing::OnEnable() {
  // The local pose the object had when first shown is the pose it bobs around.
  if (!homeSet_) {
    home_ = transform()->localPosition();
    homeRotation_ = transform()->localRotation();
    homeSet_ = true;
  }
  t_ = Random::Range(0.0f, 1.0f);  // items side by side don't bob in step
}

void ItemBobbing::Update() {
  t_ += Time::deltaTime();
  const float y = amplitude * std::sin(t_ * frequency * 6.2831853f);
  transform()->SetLocalPosition({home_.x, home_.y + y, home_.z});
  transform()->SetLocalRotation(homeRotation_ * Quaternion::AngleAxis(t_ * spinSpeed, spinAxis));
}

void DeactivateAfter::Update() {
  left_ -= Time::deltaTime();
  if (left_ <= 0) gameObject()->SetActive(false);
}

void SpeedLinesAnimator::Start() {
  speeds_.clear();
  for (int i = 0; i < transform()->childCount(); ++i) speeds_.push_back(Random::Range(minSpeed, maxSpeed));
}

void SpeedLinesAnimator::Update() {
  const float dt = Time::deltaTime();
  const float half = width * 0.5f;
  for (int i = 0; i < transform()->childCount() && i < int(speeds_.size()); ++i) {
    Transform* line = transform()->GetChild(i);
    Vector3 p = line->localPosition();
    p.x -= speeds_[size_t(i)] * dt;
    if (p.x < -half) p.x += width;
    line->SetLocalPosition(p);
  }
}

void RisingText::OnEnable() {
  if (!text_) {
    text_ = GetComponent<TextMesh>();
    start_ = transform()->localPosition();  // the place it rises from every time
  }
  t_ = 0;
  if (text_) text_->color = color;
}

void RisingText::Update() {
  t_ += Time::deltaTime();
  const float k = std::min(t_ / lifetime, 1.0f);
  transform()->SetLocalPosition({start_.x, start_.y + riseSpeed * t_, start_.z});
  if (text_) text_->color = color.WithAlpha(color.a * (1 - k));
}
