// Transform: position, rotation and scale of a GameObject, and its place in the
// hierarchy. Local values are stored; world values are composed through the parents on
// request (hierarchies here are shallow).
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform();
  ~Transform() override;

  // --- local values ------------------------------------------------------------------
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s);

  // --- world values ------------------------------------------------------------------
  Vector3 position() const { return worldPositionKnown_ ? worldPosition_ : ComposePosition(); }
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  /// World scale, ignoring rotation's skew.
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, const Quaternion& q);

  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 forward() const { return rotation() * Vector3::forward(); }

  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  /// Rotates by Euler angles about the local axes.
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const { return rotation().Inverse() * d; }

  // --- hierarchy ---------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  /// Re-parents; with worldPositionStays the world position, rotation and scale are kept,
  /// otherwise the local values are kept. Null parent makes it a root of its scene.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Makes room for this many children, so attaching that many allocates nothing.
  void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count)); }
  Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
  /// Direct child with that name, or a path "a/b/c" of names; null when absent.
  Transform* Find(const std::string& nameOrPath) const;
  Transform* root() const;
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  /// Set whenever this transform or one of its ancestors changes; cleared by whoever
  /// consumes it (physics uses it to notice objects moved by code).
  bool hasChanged = true;

  /// Told right after this transform or one of its ancestors changed, when set. Physics
  /// sets it on static colliders so that it need not scan them all at every step.
  struct ChangeObserver {
    virtual void TransformChanged(Transform* t) = 0;

   protected:
    ~ChangeObserver() = default;
  };
  ChangeObserver* changeObserver = nullptr;

 protected:
  /// Called after any local value of this transform or an ancestor changed.
  virtual void OnTransformChanged() {}

 private:
  friend class GameObject;
  friend class Runtime;
  void MarkChanged();
  /// Forgets the remembered world position of this transform and every descendant.
  void ForgetWorldPosition();
  Vector3 ComposePosition() const;
  void NotifyChanged();

  Vector3 localPosition_{};
  // The world position as position() last composed it, until a local value here or
  // above changes (platforms and their disabler read it many times a frame).
  mutable Vector3 worldPosition_{};
  mutable bool worldPositionKnown_ = false;
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*, RecyclingAllocator<Transform*>> children_;  // recycled memory
};

}  // namespace engine


namespace engine {

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (int i = 0; i < transform_->childCount(); ++i)
    if (T* t = transform_->GetChild(i)->gameObject()->template GetComponentInChildren<T>(
            includeInactive))
      return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (int i = 0; i < transform_->childCount(); ++i)
    transform_->GetChild(i)->gameObject()->template GetComponentsInChildren<T>(out,
                                                                             includeInactive);
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->template GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine


namespace engine {

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
