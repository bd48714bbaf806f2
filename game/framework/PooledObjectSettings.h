// PooledObjectSettings: what one request wants done to the copy it is handed: where to
// put it, how to turn and scale it, under which parent, and whether to activate it.
// Each setter stores its value, raises its apply flag and returns the same object.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class PooledObjectSettings {
 public:
  /// No value is applied until its setter is called.
  explicit PooledObjectSettings(bool activate = true, bool useActiveOnHierarchy = false)
      : activate(activate), useActiveOnHierarchy(useActiveOnHierarchy) {}

  bool activate;
  /// Whether "in use" means active in the hierarchy rather than the object's own flag.
  bool useActiveOnHierarchy;

  engine::Vector3 position{};
  bool applyPosition = false;
  engine::Vector3 localPosition{};
  bool applyLocalPosition = false;
  engine::Vector3 eulerRotation{};
  bool applyEulerRotation = false;
  engine::Vector3 localEulerRotation{};
  bool applyLocalEulerRotation = false;
  engine::Quaternion rotation{};
  bool applyRotation = false;
  engine::Quaternion localRotation{};
  bool applyLocalRotation = false;
  engine::Vector3 localScale{1, 1, 1};
  bool applyLocalScale = false;
  engine::Handle<engine::Transform> parrent;
  bool applyParrent = false;

  PooledObjectSettings& SetActivate(bool value) {
    activate = value;
    return *this;
  }
  PooledObjectSettings& SetPosition(engine::Vector3 value) {
    position = value;
    applyPosition = true;
    return *this;
  }
  PooledObjectSettings& SetLocalPosition(engine::Vector3 value) {
    localPosition = value;
    applyLocalPosition = true;
    return *this;
  }
  PooledObjectSettings& SetEulerRotation(engine::Vector3 value) {
    eulerRotation = value;
    applyEulerRotation = true;
    return *this;
  }
  PooledObjectSettings& SetLocalEulerRotation(engine::Vector3 value) {
    localEulerRotation = value;
    applyLocalEulerRotation = true;
    return *this;
  }
  PooledObjectSettings& SetRotation(engine::Quaternion value) {
    rotation = value;
    applyRotation = true;
    return *this;
  }
  PooledObjectSettings& SetLocalRotation(engine::Quaternion value) {
    localRotation = value;
    applyLocalRotation = true;
    return *this;
  }
  PooledObjectSettings& SetLocalScale(engine::Vector3 value) {
    localScale = value;
    applyLocalScale = true;
    return *this;
  }
  /// The same scale on all three axes.
  PooledObjectSettings& SetLocalScale(float value) { return SetLocalScale({value, value, value}); }
  PooledObjectSettings& SetParrent(engine::Transform* value) {
    parrent = value;
    applyParrent = true;
    return *this;
  }
};
