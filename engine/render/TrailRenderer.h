// TrailRenderer: a camera-facing ribbon left behind a moving object, narrowing along a
// width curve and fading along a colour gradient as its points age.
//
// The trail records its object's world position in LateUpdate whenever it has moved at
// least minVertexDistance, keeps points for `time` seconds and always ends at the object.
// Points live in a fixed ring of maxPoints (the oldest goes first when full); nothing is
// allocated while it runs. Works headless (the points are recorded, nothing is drawn).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/Gradient.h"
#include "engine/render/Shader.h"

namespace engine {

class TrailRenderer : public Component {
 public:
  /// Seconds a point stays.
  float time = 0.5f;
  float minVertexDistance = 0.1f;
  /// Width in world units = widthMultiplier * widthCurve(t) and colour = colorGradient(t),
  /// where t = a point's age / time: 0 at the object, 1 where points expire.
  float widthMultiplier = 0.2f;
  AnimationCurve widthCurve = AnimationCurve::Constant(1);
  Gradient colorGradient;
  /// While false no new points are recorded and the trail drains away.
  bool emitting = true;
  BlendMode blendMode = BlendMode::Alpha;
  /// Capacity of the point ring (applied when the trail is next enabled or cleared).
  int maxPoints = 64;

  /// Drops every recorded point.
  void Clear();
  /// Recorded points, oldest first (the object's current position is not included).
  int positionCount() const { return count_; }
  Vector3 GetPosition(int index) const;
  /// Age in seconds of a recorded point.
  float GetAge(int index) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  friend class RenderWorld;
  struct Point {
    Vector3 position;
    double time;
  };
  const Point& At(int index) const { return ring_[size_t((head_ + index) % int(ring_.size()))]; }
  double Now() const;

  std::vector<Point, RecyclingAllocator<Point>> ring_;  // recycled: every trail of a scene build
  int head_ = 0;   // index of the oldest point
  int count_ = 0;
  Vector3 current_;
  bool hasCurrent_ = false;
  int worldIndex_ = -1;
};

}  // namespace engine
