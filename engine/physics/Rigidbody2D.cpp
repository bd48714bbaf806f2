// Rigidbody2D: a Box2D body that follows its Transform.
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PoseMath.h"

namespace engine {

namespace {

// The default case takes Dynamic. This is the plain mapping; the exception for full kinematic
// contacts is made in EffectiveB2Type.
b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Smallest mass SetMass accepts. It keeps the divisions by mass_ in AddForce and Box2D's inverse
// mass finite.
constexpr float kMinMass = 1e-4f;

/// True when the body stands in for a kinematic one as a dynamic Box2D body.
bool StandsIn(const b2Body* b, RigidbodyType2D type) {
  return type == RigidbodyType2D::Kinematic && b->GetType() == b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D() { canDisable_ = false; }

Rigidbody2D::~Rigidbody2D() {
  // OnDestroy sets link_.body to null, so this runs only for a body that is still there.
  // Destroying the body frees its fixtures, so the colliders must drop their pointers first.
  // Unlike OnDestroy, it neither attaches them elsewhere nor delivers exits.
  if (world_ && link_.body) {
    for (Collider2D* c : colliders_) {
      c->fixture_ = nullptr;
      c->link_ = nullptr;
      c->rigidbody_ = nullptr;
      world_->RemoveCompound(c);
    }
    world_->Leave(link_);
    world_->RemoveMover(this);
    world_->world().DestroyBody(link_.body);
  }
}

// A body can exist and still be out of the simulation: it is created disabled, and is disabled
// again when the object is deactivated or simulated is turned off.
bool Rigidbody2D::InWorld() const { return link_.body && link_.body->IsEnabled(); }

// --- set-up ------------------------------------------------------------------------------

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == type_) return;
  type_ = type;
  ApplyType();
}

void Rigidbody2D::SetUseFullKinematicContacts(bool value) {
  if (value == fullKinematic_) return;
  fullKinematic_ = value;
  ApplyType();
}

int Rigidbody2D::EffectiveB2Type() const {
  if (type_ != RigidbodyType2D::Kinematic || !fullKinematic_ || colliders_.empty())
    return ToB2(type_);
  for (const Collider2D* c : colliders_)
    if (!c->isTrigger()) return b2_kinematicBody;
  // Box2D reports overlaps of a dynamic body with static and kinematic ones. Nothing moves
  // this stand-in but its own velocity: no gravity, no drag, no sleep, forces ignored,
  // and triggers neither push nor get pushed.
  return b2_dynamicBody;
}

// ApplyType and ApplyMass call each other: ApplyMass comes here when the body's type is out of
// date, and this calls ApplyMass after changing it. SetType must stay ahead of that call, since
// the matching type is what ends the recursion.
void Rigidbody2D::ApplyType() {
  b2Body* b = link_.body;
  if (!b) return;
  auto want = static_cast<b2BodyType>(EffectiveB2Type());
  bool standIn = type_ == RigidbodyType2D::Kinematic && want == b2_dynamicBody;
  b->SetGravityScale(standIn ? 0.0f : gravityScale_);
  b->SetLinearDamping(standIn ? 0.0f : drag_);
  b->SetAngularDamping(standIn ? 0.0f : angularDrag_);
  b->SetSleepingAllowed(!standIn);
  if (b->GetType() != want) {
    b->SetType(want);  // ends touches in progress; new ones start in the next step
    // SetType recomputes the mass from the shapes, so the set mass has to be put back.
    ApplyMass();
    world_->TypeChanged(link_);
    world_->FlushEvents();
  }
}

void Rigidbody2D::SetSimulated(bool value) {
  if (value == simulated_) return;
  simulated_ = value;
  if (!link_.body || !gameObject()->activeInHierarchy()) return;  // applied on enable
  if (value) {
    // The pose is pulled while the body is still disabled, so it enters the simulation where its
    // Transform is and does not touch things at its old place.
    world_->PullPose(link_);
    link_.body->SetEnabled(true);
    world_->Enter(link_);
  } else {
    // A pending MovePosition or MoveRotation is dropped here. Disabling the body ends its touches,
    // which records their exits, so the flush has to come after it.
    world_->Leave(link_);
    world_->RemoveMover(this);
    link_.body->SetEnabled(false);
    world_->FlushEvents();
  }
}

void Rigidbody2D::SetMass(float mass) {
  // Written as a negated comparison so that NaN is caught too; mass < kMinMass would be false for
  // it and let it through.
  if (!(mass >= kMinMass)) {
    Log::Warning("Rigidbody2D - mass must be at least 0.0001; using that");
    mass = kMinMass;
  }
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::ApplyMass() {
  b2Body* b = link_.body;
  if (!b) return;
  if (static_cast<int>(b->GetType()) != EffectiveB2Type()) {
    ApplyType();  // the colliders changed what this body must be
    return;
  }
  if (b->GetType() != b2_dynamicBody) return;
  // Starts again from the shapes' own mass, so repeated calls do not scale a result that was
  // already scaled.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  // Box2D gives the inertia about the body's origin, not its centre of mass, so the offset's share
  // (mass times squared distance) is taken out before scaling and added back for the new mass.
  // With shape mass 2, I 5, centre 1 unit from the origin and mass_ 4: central 5 - 2 = 3, then 3 *
  // (4 / 2) + 4 * 1 = 10.
  float c2 = b2Dot(md.center, md.center);
  if (md.mass > 0 && md.I > 0) {
    // Keep the spread of the shapes, scaled to the set mass.
    float centralI = md.I - md.mass * c2;
    md.I = centralI * (mass_ / md.mass) + mass_ * c2;
  } else {
    // With no mass or inertia from the shapes there is no spread to scale. Zero inertia means
    // torques do not turn the body.
    md.I = 0;
  }
  md.mass = mass_;
  b->SetMassData(&md);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (link_.body && !StandsIn(link_.body, type_)) {
    link_.body->SetGravityScale(scale);
    // Box2D does not integrate sleeping bodies, so a resting one would ignore the new scale until
    // something woke it.
    link_.body->SetAwake(true);
  }
}

void Rigidbody2D::SetDrag(float drag) {
  // A negative drag would speed the body up, so it becomes 0. With the arguments in this order NaN
  // becomes 0 as well.
  drag_ = std::max(0.0f, drag);
  if (link_.body && !StandsIn(link_.body, type_)) link_.body->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
  if (link_.body && !StandsIn(link_.body, type_)) link_.body->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
  freezeRotation_ = value;
  if (!link_.body) return;
  link_.body->SetFixedRotation(value);  // resets the mass data
  ApplyMass();
}

void Rigidbody2D::SetInterpolation(RigidbodyInterpolation2D mode) {
  interpolation_ = mode;
  // The Transform may be showing an in-between pose at this moment, so the body's own pose is put
  // back. If code has moved the Transform since, that move wins and nothing is written.
  if (mode == RigidbodyInterpolation2D::None && link_.showsInterpolated) {
    link_.showsInterpolated = false;
    if (!link_.transform->hasChanged)
      world_->WritePose(link_, link_.x, link_.y, link_.angle, true, &link_.turn);
  }
}

void Rigidbody2D::SetCollisionDetectionMode(CollisionDetectionMode2D mode) {
  detection_ = mode;
  if (link_.body) link_.body->SetBullet(mode == CollisionDetectionMode2D::Continuous);
}

// --- motion ------------------------------------------------------------------------------

Vector2 Rigidbody2D::velocity() const {
  // Before the body exists the velocity is kept in the pending fields, which CreateBody copies
  // into the body definition.
  if (!link_.body) return pendingVelocity_;
  const b2Vec2& v = link_.body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (link_.body) link_.body->SetLinearVelocity(b2Vec2(v.x, v.y));
  else pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
  return (link_.body ? link_.body->GetAngularVelocity() : pendingAngularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  // Stored and handed to Box2D in radians per second, the pending value included; 180 degrees per
  // second becomes about 3.14.
  float w = degreesPerSecond * Mathf::Deg2Rad;
  if (link_.body) link_.body->SetAngularVelocity(w);
  else pendingAngularVelocity_ = w;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (type_ != RigidbodyType2D::Dynamic) return;  // only dynamic bodies answer to forces
  b2Vec2 f(force.x, force.y);
  if (!link_.body) {
    // Without a body an impulse turns into pending velocity at once, using the mass set now:
    // impulse 6 on mass 2 adds 3. A Force is dropped, as there is no step to spread it over.
    if (mode == ForceMode2D::Impulse && type_ == RigidbodyType2D::Dynamic)
      pendingVelocity_ += force / mass_;
    return;
  }
  if (mode == ForceMode2D::Impulse) link_.body->ApplyLinearImpulseToCenter(f, true);
  else link_.body->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (type_ != RigidbodyType2D::Dynamic) return;
  // The point is lost on this path, so an off-centre impulse given before the body exists causes
  // no spin.
  if (!link_.body) return AddForce(force, mode);
  b2Vec2 f(force.x, force.y), p(worldPoint.x, worldPoint.y);
  if (mode == ForceMode2D::Impulse) link_.body->ApplyLinearImpulse(f, p, true);
  else link_.body->ApplyForce(f, p, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!link_.body || type_ != RigidbodyType2D::Dynamic) return;
  if (mode == ForceMode2D::Impulse) link_.body->ApplyAngularImpulse(torque, true);
  else link_.body->ApplyTorque(torque, true);
}

Vector2 Rigidbody2D::position() const {
  if (link_.body) return {link_.body->GetPosition().x, link_.body->GetPosition().y};
  Vector3 p = transform()->position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  // Box2D does not wrap its angle, so a body that keeps turning can report more than 360 degrees,
  // while the Transform fallback stays within -180 to 180.
  float a = link_.body ? link_.body->GetAngle() : AngleZ(transform()->rotation());
  return a * Mathf::Rad2Deg;
}

void Rigidbody2D::SetPosition(Vector2 p) {
  if (!link_.body) {
    Vector3 cur = transform()->position();
    transform()->SetPosition(Vector3(p.x, p.y, cur.z));
    return;
  }
  link_.body->SetTransform(b2Vec2(p.x, p.y), link_.body->GetAngle());
  // Resets the stored poses as well, so interpolation does not sweep across the jump.
  PhysicsWorld::ResetPose(link_, p.x, p.y, link_.angle);
  link_.showsInterpolated = false;
  world_->WritePose(link_, p.x, p.y, link_.angle, true, &link_.turn);
}

void Rigidbody2D::SetRotation(float degrees) {
  float a = degrees * Mathf::Deg2Rad;
  if (!link_.body) {
    transform()->SetRotation(WithAngleZ(transform()->rotation(), a));
    return;
  }
  link_.body->SetTransform(link_.body->GetPosition(), a);
  PhysicsWorld::ResetPose(link_, link_.x, link_.y, a);
  link_.showsInterpolated = false;
  world_->WritePose(link_, link_.x, link_.y, a, true, &link_.turn);
}

void Rigidbody2D::MovePosition(Vector2 p) {
  if (!link_.body) return SetPosition(p);
  // Only records the target; the world turns it into a velocity in its next step. A second call
  // before that step replaces the first target.
  hasMoveTarget_ = true;
  moveTarget_ = p;
  world_->AddMover(this);
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!link_.body) return SetRotation(degrees);
  // The nearest way round from the current angle.
  float target = degrees * Mathf::Deg2Rad;
  // From a body angle of 350 degrees, a request for 10 gives a difference of 20 and a target of
  // 370, so the body turns 20 degrees forward instead of 340 back.
  rotateTarget_ = link_.body->GetAngle() + AngleDelta(target, link_.body->GetAngle());
  hasRotateTarget_ = true;
  world_->AddMover(this);
}

Vector2 Rigidbody2D::InterpolatedPosition() const {
  if (!link_.body || interpolation_ == RigidbodyInterpolation2D::None) return position();
  float t = Time::fixedInterpolation();
  // Computed from the stored step poses, not the Transform: with prevX 2, x 4 and t 0.25 the
  // result is 2.5.
  return {link_.prevX + (link_.x - link_.prevX) * t, link_.prevY + (link_.y - link_.prevY) * t};
}

float Rigidbody2D::InterpolatedRotation() const {
  if (!link_.body || interpolation_ == RigidbodyInterpolation2D::None) return rotation();
  float t = Time::fixedInterpolation();
  return (link_.prevAngle + (link_.angle - link_.prevAngle) * t) * Mathf::Rad2Deg;
}

bool Rigidbody2D::IsAwake() const { return link_.body && link_.body->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (link_.body) link_.body->SetAwake(true);
}
void Rigidbody2D::Sleep() {
  if (link_.body && link_.body->IsSleepingAllowed()) link_.body->SetAwake(false);
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  if (!link_.body) return position();
  const b2Vec2& c = link_.body->GetWorldCenter();
  return {c.x, c.y};
}

// --- colliders ---------------------------------------------------------------------------

void Rigidbody2D::AddCollider(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Rigidbody2D::RemoveCollider(Collider2D* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it != colliders_.end()) colliders_.erase(it);
}

// --- lifecycle ---------------------------------------------------------------------------

void Rigidbody2D::CreateBody() {
  Transform* t = transform();
  Vector3 p = t->position();
  b2BodyDef def;
  def.type = ToB2(type_);
  def.position.Set(p.x, p.y);
  def.angle = AngleZ(t->rotation());
  def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
  def.angularVelocity = pendingAngularVelocity_;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.bullet = detection_ == CollisionDetectionMode2D::Continuous;
  // Created disabled, so the body takes no part until OnEnable has its shapes in place and has
  // checked simulated_.
  def.enabled = false;
  // Leads from a Box2D body back to its link. The address is that of a member, so the body must
  // not outlive this component.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&link_);
  link_.body = world_->world().CreateBody(&def);
  link_.transform = t;
  link_.rigidbody = this;
  PhysicsWorld::ResetPose(link_, p.x, p.y, def.angle);
  link_.scale = t->lossyScale();
  // The body was just built from this pose; a flag left set would look like a teleport at the next
  // step.
  t->hasChanged = false;

  // Colliders below that were already static colliders of their own become ours.
  static thread_local std::vector<Collider2D*> found;
  found.clear();
  gameObject()->GetComponentsInChildren<Collider2D>(found, true);
  for (Collider2D* c : found) {
    // Leaves out colliders that belong to another body and those already attached to this one.
    if (c->FindRigidbody() != this || c->rigidbody_ == this) continue;
    bool wasPlaced = c->link_ != nullptr;
    // A Box2D fixture cannot change bodies, so the old one is destroyed and Attach makes a new one
    // here.
    if (wasPlaced) c->DestroyFixture();
    if (c->world_ == nullptr) c->world_ = world_;
    if (wasPlaced && c->isActiveAndEnabled()) c->Attach();
  }
  ApplyMass();
}

void Rigidbody2D::OnEnable() {
  if (!world_) world_ = PhysicsWorld::Current();
  if (!world_) return;
  // Box2D does not allow bodies to be created or enabled while it steps.
  if (world_->world().IsLocked()) {
    Log::Error("Rigidbody2D - the physics world is stepping; '" + gameObject()->name +
               "' can't join it now");
    return;
  }
  if (!link_.body) {
    CreateBody();
  } else {
    // Shapes of this object whose collider was disabled while the object was inactive.
    for (size_t k = colliders_.size(); k-- > 0;) {
      Collider2D* c = colliders_[k];
      if (c->gameObject() == gameObject() && !c->enabled()) c->DestroyFixture();
    }
    // The object may have been moved while inactive; the body goes there before it is enabled.
    world_->PullPose(link_);
  }
  if (simulated_) {
    link_.body->SetEnabled(true);
    world_->Enter(link_);
  }
}

void Rigidbody2D::OnDisable() {
  // The body and its shapes are kept for the next OnEnable, which then only has to fix up the pose
  // and enable it.
  if (!link_.body || !world_) return;
  world_->Leave(link_);
  world_->RemoveMover(this);
  if (link_.body->IsEnabled()) link_.body->SetEnabled(false);
  world_->FlushEvents();
}

void Rigidbody2D::OnDestroy() {
  if (!link_.body || !world_) return;
  world_->Leave(link_);
  world_->RemoveMover(this);
  static thread_local decltype(colliders_) held;
  held.clear();
  // The member list is emptied first, so the loops below do not walk a list that detaching or
  // attaching colliders may change.
  held.swap(colliders_);
  for (Collider2D* c : held) {
    c->fixture_ = nullptr;  // freed with the body below
    c->link_ = nullptr;
    c->rigidbody_ = nullptr;
    world_->RemoveCompound(c);
  }
  world_->world().DestroyBody(link_.body);
  // Cleared before the colliders attach again, and it also tells the destructor and OnDisable that
  // nothing is left to do.
  link_.body = nullptr;
  // Colliders that stay find their next body up, or become static ones.
  for (Collider2D* c : held)
    if (!c->IsDestroying() && c->isActiveAndEnabled()) c->Attach();
  held.clear();
  // Comes last because the exit calls run game code, which should find the remaining colliders
  // already settled on their new bodies.
  world_->FlushEvents();
}

}  // namespace engine
