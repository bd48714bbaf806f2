// Collider2D: placing a collider's shape on the right body and keeping it there.
#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PoseMath.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeBuffer.h"

namespace engine {

Bounds2D ShapeBounds(const b2Shape& shape, const b2Transform& xf) {
  if (shape.GetType() == b2Shape::e_circle) {
    const auto& c = static_cast<const b2CircleShape&>(shape);
    b2Vec2 p = b2Mul(xf, c.m_p);
    return {{p.x - c.m_radius, p.y - c.m_radius}, {p.x + c.m_radius, p.y + c.m_radius}};
  }
  const auto& poly = static_cast<const b2PolygonShape&>(shape);
  b2Vec2 lo = b2Mul(xf, poly.m_vertices[0]), hi = lo;
  for (int i = 1; i < poly.m_count; ++i) {
    b2Vec2 v = b2Mul(xf, poly.m_vertices[i]);
    lo = b2Min(lo, v);
    hi = b2Max(hi, v);
  }
  return {{lo.x, lo.y}, {hi.x, hi.y}};
}

Collider2D::~Collider2D() {
  // OnDestroy normally released everything; this covers a collider freed without it.
  if (world_) {
    if (fixture_ && link_ && link_ != &ownBody_ && link_->body) link_->body->DestroyFixture(fixture_);
    if (rigidbody_) rigidbody_->RemoveCollider(this);
    world_->RemoveCompound(this);
    if (ownBody_.body) {
      world_->Leave(ownBody_);
      world_->world().DestroyBody(ownBody_.body);
    }
  }
}

void Collider2D::SetOffset(Vector2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool value) {
  if (value == isTrigger_) return;
  isTrigger_ = value;
  ShapeChanged();
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial2D& material) {
  material_ = material;
  if (!fixture_) return;
  fixture_->SetFriction(material.friction);
  fixture_->SetRestitution(material.bounciness);
  // Touches in progress mix the values when they begin; mix them again.
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (c->GetFixtureA() == fixture_ || c->GetFixtureB() == fixture_) {
      c->ResetFriction();
      c->ResetRestitution();
    }
  }
}

bool Collider2D::inSimulation() const {
  return fixture_ && link_ && link_->body && link_->body->IsEnabled() && isActiveAndEnabled();
}

bool Collider2D::IsTouching(const Collider2D* other) const {
  if (!inSimulation() || !other || !other->fixture_) return false;
  for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    if (!c->IsTouching()) continue;
    if ((c->GetFixtureA() == fixture_ && c->GetFixtureB() == other->fixture_) ||
        (c->GetFixtureB() == fixture_ && c->GetFixtureA() == other->fixture_))
      return true;
  }
  return false;
}

Bounds2D Collider2D::bounds() const {
  if (fixture_ && link_ && link_->body)
    return ShapeBounds(*fixture_->GetShape(), link_->body->GetTransform());
  // Not in a body: the shape where the Transform puts it.
  ShapeBuffer buf;
  Vector3 s = transform()->lossyScale();
  const b2Shape* shape = BuildShape(buf, ShapeFrame{{}, 0.0f, {s.x, s.y}});
  Vector3 p = transform()->position();
  b2Transform xf(b2Vec2(p.x, p.y), b2Rot(AngleZ(transform()->rotation())));
  return ShapeBounds(*shape, xf);
}

Rigidbody2D* Collider2D::FindRigidbody() const {
  for (Transform* t = transform(); t; t = t->parent()) {
    Rigidbody2D* rb = t->gameObject()->GetComponent<Rigidbody2D>();
    if (rb && !rb->IsDestroying()) return rb;
  }
  return nullptr;
}

ShapeFrame Collider2D::FrameOn(const BodyLink& link) const {
  Transform* t = transform();
  Vector3 s = t->lossyScale();
  if (link.transform == t) return ShapeFrame{{}, 0.0f, {s.x, s.y}};
  // Relative to the body's Transform (not the body), so that an interpolated pose on the
  // body's Transform, which its children follow, gives the same frame.
  Vector3 bp = link.transform->position();
  float ba = AngleZ(link.transform->rotation());
  Vector3 p = t->position();
  b2Vec2 rel = b2MulT(b2Rot(ba), b2Vec2(p.x - bp.x, p.y - bp.y));
  return ShapeFrame{{rel.x, rel.y}, AngleDelta(AngleZ(t->rotation()), ba), {s.x, s.y}};
}

void Collider2D::CreateFixture() {
  ShapeBuffer buf;
  ShapeFrame frame = FrameOn(*link_);
  b2FixtureDef def;
  def.shape = BuildShape(buf, frame);
  // Triggers add no mass; solid shapes spread the body's mass by their area.
  def.density = isTrigger_ ? 0.0f : 1.0f;
  def.friction = material_.friction;
  def.restitution = material_.bounciness;
  def.isSensor = isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  fixture_ = link_->body->CreateFixture(&def);
  builtFrame_ = frame;
  shapeDirty_ = false;
}

void Collider2D::DestroyFixture() {
  if (link_ == &ownBody_) {
    world_->Leave(ownBody_);
    if (ownBody_.body) world_->world().DestroyBody(ownBody_.body);
    ownBody_.body = nullptr;
    // Stop the change notices unless another static collider here still needs them.
    bool others = false;
    for (const auto& comp : gameObject()->components()) {
      auto* c = dynamic_cast<Collider2D*>(comp.get());
      others = others || (c && c != this && c->ownBody_.body);
    }
    if (!others && transform()->changeObserver == world_) transform()->changeObserver = nullptr;
  } else if (rigidbody_) {
    if (fixture_ && rigidbody_->link_.body) rigidbody_->link_.body->DestroyFixture(fixture_);
    Rigidbody2D* rb = rigidbody_;
    rb->RemoveCollider(this);
    world_->RemoveCompound(this);
    rigidbody_ = nullptr;
    rb->ApplyMass();
  }
  fixture_ = nullptr;
  link_ = nullptr;
  rigidbody_ = nullptr;
}

void Collider2D::Attach() {
  if (!world_) world_ = PhysicsWorld::Current();
  if (!world_) return;
  if (world_->world().IsLocked()) {
    Log::Error("Collider2D - the physics world is stepping; '" + gameObject()->name +
               "' can't change its shape now");
    return;
  }
  Rigidbody2D* rb = FindRigidbody();
  if (rb && rb->gameObject()->activeInHierarchy()) {
    if (!rb->link_.body) {
      // The body is made in its OnEnable, later in this activation; it takes us then.
      if (link_) DestroyFixture();
      return;
    }
    if (link_ && link_ != &rb->link_) DestroyFixture();
    if (fixture_ && shapeDirty_) {
      rb->link_.body->DestroyFixture(fixture_);
      fixture_ = nullptr;
    }
    link_ = &rb->link_;
    rigidbody_ = rb;
    bool created = !fixture_;
    if (created) CreateFixture();
    rb->AddCollider(this);
    if (rb->gameObject() != gameObject()) world_->AddCompound(this);
    if (created) rb->ApplyMass();
    return;
  }
  // No body holds this collider: it is a static body of its own. The body is kept
  // (disabled, Box2D's cheap way) while the object is inactive, so pooled objects come
  // back cheaply; a disabled or destroyed collider gives it up, because Box2D walks every
  // body it holds at every step, disabled ones too.
  if (link_ && link_ != &ownBody_) DestroyFixture();
  if (!isActiveAndEnabled()) return;
  Transform* t = transform();
  Vector3 s = t->lossyScale();
  if (ownBody_.body && (shapeDirty_ || !(s == ownBody_.scale))) {
    ownBody_.body->DestroyFixture(fixture_);
    fixture_ = nullptr;
  }
  if (ownBody_.body) {
    world_->PullPose(ownBody_);
    ownBody_.body->SetEnabled(true);
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = AngleZ(t->rotation());
    def.userData.pointer = reinterpret_cast<uintptr_t>(&ownBody_);
    ownBody_.body = world_->world().CreateBody(&def);
    ownBody_.transform = t;
    ownBody_.collider = this;
    PhysicsWorld::ResetPose(ownBody_, p.x, p.y, def.angle);
    fixture_ = nullptr;
  }
  link_ = &ownBody_;
  rigidbody_ = nullptr;
  ownBody_.scale = s;
  if (!fixture_) CreateFixture();
  t->hasChanged = false;
  world_->Enter(ownBody_);
}

void Collider2D::ShapeChanged() {
  shapeDirty_ = true;
  if (!fixture_ || !world_ || !isActiveAndEnabled()) return;  // rebuilt when enabled
  if (world_->world().IsLocked()) return;
  Attach();
  world_->FlushEvents();
}

void Collider2D::OnEnable() {
  Attach();
  if (world_) world_->FlushEvents();
}

void Collider2D::OnDisable() {
  if (!link_ || !world_) return;
  if (link_ == &ownBody_) {
    if (gameObject()->activeInHierarchy()) {
      DestroyFixture();  // the collider itself was disabled: its body goes
    } else {
      world_->Leave(ownBody_);  // the object was deactivated: the body waits, disabled
      ownBody_.body->SetEnabled(false);
    }
  } else if (rigidbody_ && rigidbody_->gameObject() == gameObject() &&
             !gameObject()->activeInHierarchy()) {
    // The body's object is deactivated: the body leaves the world with its shapes.
  } else {
    DestroyFixture();
  }
  world_->FlushEvents();
}

void Collider2D::OnDestroy() {
  if (!world_) return;
  if (link_) DestroyFixture();
  if (ownBody_.body) {
    world_->Leave(ownBody_);
    world_->world().DestroyBody(ownBody_.body);
    ownBody_.body = nullptr;
  }
  world_->FlushEvents();
}

}  // namespace engine
