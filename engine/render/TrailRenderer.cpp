// TrailRenderer: the point ring behind a moving object.
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace engine {

double TrailRenderer::Now() const { return Time::time(); }

void TrailRenderer::Clear() {
  const size_t cap = size_t(std::max(2, maxPoints));
  if (ring_.size() != cap) ring_.assign(cap, Point{});
  head_ = 0;
  count_ = 0;
  hasCurrent_ = false;
}

Vector3 TrailRenderer::GetPosition(int index) const {
  return index >= 0 && index < count_ ? At(index).position : Vector3{};
}

float TrailRenderer::GetAge(int index) const {
  return index >= 0 && index < count_ ? float(Now() - At(index).time) : 0.0f;
}

void TrailRenderer::OnEnable() {
  // A re-activated trail (taken from a pool, moved to a new owner) starts afresh instead
  // of drawing a streak from where it was last seen.
  Clear();
  RenderWorld::Get().Add(this);
}

void TrailRenderer::OnDisable() {
  if (Runtime* rt = Runtime::Current())
    if (auto* w = rt->FindService<RenderWorld>()) w->Remove(this);
}

void TrailRenderer::LateUpdate() {
  // Nothing reads the points but the renderer; a run that never draws keeps none.
  if (const Runtime* rt = Runtime::Current(); rt && !rt->cosmeticEffects()) return;
  if (ring_.empty()) Clear();
  const double now = Now();
  // Expire old points from the tail.
  while (count_ > 0 && now - At(0).time >= double(time)) {
    head_ = (head_ + 1) % int(ring_.size());
    --count_;
  }
  current_ = transform()->position();
  hasCurrent_ = true;
  if (!emitting) return;
  const float minDist = std::max(0.0f, minVertexDistance);
  if (count_ > 0 && (current_ - At(count_ - 1).position).sqrMagnitude() < minDist * minDist)
    return;
  if (count_ == int(ring_.size())) {  // full: the oldest point makes room
    head_ = (head_ + 1) % int(ring_.size());
    --count_;
  }
  ring_[size_t((head_ + count_) % int(ring_.size()))] = Point{current_, now};
  ++count_;
}

}  // namespace engine
