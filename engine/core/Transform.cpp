/*
 * Stores local position, rotation and scale and derives world values by walking up the parents; of
 * these only the world position is remembered. World setters convert their input into the parent's
 * space and store the result as local values. Pose edits end with MarkChanged(), which first
 * clears remembered positions across the subtree and then sends out notifications, so the local
 * fields must be final before that call. SetParent() also keeps child lists, scene roots and
 * active state in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::Transform() {
  canDisable_ = false;
  passMask_ = 0;  // transforms take part in no update pass
  started_ = true;
}

Transform::~Transform() = default;

void Transform::MarkChanged() {
  // The whole subtree forgets first, so a change handler reading any world position
  // below sees the new one.
  ForgetWorldPosition();
  NotifyChanged();
}

void Transform::ForgetWorldPosition() {
  worldPositionKnown_ = false;
  // No early stop at a node already forgotten: ComposePosition() on a child goes through
  // TransformPoint() and leaves the parent's flag unset, so a remembered child can sit below a
  // forgotten parent.
  for (Transform* c : children_) c->ForgetWorldPosition();
}

void Transform::NotifyChanged() {
  hasChanged = true;
  if (changeObserver) changeObserver->TransformChanged(this);
  OnTransformChanged();
  for (Transform* c : children_) c->NotifyChanged();
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = q;
  MarkChanged();
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  MarkChanged();
}

Vector3 Transform::TransformPoint(Vector3 p) const {
  // Scale, then rotate, then shift: with scale 2, no rotation and position 5, a point at x 3 lands
  // at 11.
  Vector3 local = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
  return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 q = parent_ ? parent_->InverseTransformPoint(p) : p;
  q = localRotation_.Inverse() * (q - localPosition_);
  // An axis scaled to 0 has no inverse, so 0 is returned for it instead of infinity or NaN.
  auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {div(q.x, localScale_.x), div(q.y, localScale_.y), div(q.z, localScale_.z)};
}

Vector3 Transform::ComposePosition() const {
  worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
  worldPositionKnown_ = true;
  return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkChanged();
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  MarkChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  MarkChanged();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  GameObject* go = gameObject();
  // IsChildOf() counts the transform itself, so this also refuses parenting to itself; a cycle
  // would make the walks up and down the tree endless.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("SetParent - '" + go->name + "' can't become a child of its own descendant");
    return;
  }
  // Taken before parent_ changes, since all three are composed through the old parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();

  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else if (go->scene_) {
    go->scene_->RemoveRoot(go);
  }
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(this);
    if (go->scene_ != newParent->gameObject()->scene_)
      go->SetSceneRecursive(newParent->gameObject()->scene_);
  } else if (go->scene_) {
    go->scene_->AddRoot(go);
  }

  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? parent_->rotation().Inverse() * worldRot : worldRot;
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 6 under a parent scale of 2 becomes local 3; under a parent scale of 0 the world
    // value is stored as it is.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
  }
  // Needed even when the local values stay, because a new parent moves the world position.
  MarkChanged();
  go->RefreshActive(parent_ ? parent_->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  // For "a/b" the first pass matches a child "a" and the second searches its children for "b". The
  // <= lets a trailing slash search for an empty name.
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  Scene* s = gameObject()->scene();
  if (!s) return 0;
  auto& roots = s->rootObjects();
  return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order has no meaning for drawing here
  auto& sib = parent_->children_;
  // Removing first makes index count the remaining siblings: moving a to 1 in [a, b, c] gives [b,
  // a, c].
  sib.erase(std::find(sib.begin(), sib.end(), this));
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
  MarkChanged();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
