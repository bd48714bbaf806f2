// PhysicsWorld: Box2D world, body bookkeeping, transform sync and contact delivery.
#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PoseMath.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Relies on every fixture in this world carrying its Collider2D in the user data; callers use the
// result without a null check.
Collider2D* ColliderOf(const b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Keeps array indices and bit shifts in range: -1 becomes 0 and 40 becomes 31.
int ClampLayer(int layer) { return layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

/// Whether contact calls may go to this object now.
bool Receives(const GameObject* go) {
  return go && go->activeInHierarchy() && !go->IsDestroying();
}

template <class Fn> void CallComponents(GameObject* go, Fn&& fn) {
  const auto& comps = go->components();
  // By index: a call may add components to the object.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // A component that is being destroyed, perhaps by an earlier call in this same loop, gets no
    // further calls.
    if (!c->IsDestroying()) fn(c);
  }
}

/// Calls fn on the components of the collider's object, then of its body's object when
/// that is another (a collider on a child of the body).
template <class Fn> void CallReceivers(Collider2D* self, Fn&& fn) {
  // Both objects are looked up before the first call, so a component that detaches the collider
  // does not change who is told.
  GameObject* go = self->gameObject();
  Rigidbody2D* rb = self->attachedRigidbody();
  GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
  if (Receives(go)) CallComponents(go, fn);
  if (bodyObject && bodyObject != go && Receives(bodyObject)) CallComponents(bodyObject, fn);
}

Vector2 V(const b2Vec2& v) { return {v.x, v.y}; }

}  // namespace

// Box2D calls this in the middle of a step, or when a fixture with a live touch goes away. The
// handlers only record the touch; components hear of it later, from Dispatch.
class PhysicsWorld::Listener : public b2ContactListener {
 public:
  explicit Listener(PhysicsWorld* w) : w_(w) {}
  void BeginContact(b2Contact* contact) override { w_->OnBegin(contact); }
  void EndContact(b2Contact* contact) override { w_->OnEnd(contact); }

 private:
  PhysicsWorld* w_;
};

// Replaces Box2D's default filter, so category bits and group indices on fixtures have no effect;
// the layer matrix alone decides.
class PhysicsWorld::Filter : public b2ContactFilter {
 public:
  explicit Filter(PhysicsWorld* w) : w_(w) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return w_->ShouldCollide(a, b); }

 private:
  PhysicsWorld* w_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))),
      listener_(std::make_unique<Listener>(this)),
      filter_(std::make_unique<Filter>(this)) {
  // All bits set means that every layer starts out touching every other, itself included.
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xFFFFFFFFu);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  world_->SetAllowSleeping(true);
  world_->SetContinuousPhysics(true);
  bodies_.reserve(32);
  bodyTransforms_.reserve(32);
  dirty_.reserve(64);
  dirtyNow_.reserve(64);
  moving_.reserve(32);
  events_.reserve(64);
  pairs_.reserve(64);
  if (Runtime* rt = Runtime::Current()) {
    // Services live as long as their runtime, so the hooks never outlive this world.
    rt->AddHook(FramePhase::PhysicsStep, [this] { Step(Time::fixedDeltaTime()); }, 0);
    // From this hook until the FrameEnd one, interpolated bodies show a blended pose in their
    // Transform, while the BodyLink keeps the true one.
    rt->AddHook(FramePhase::Input, [this] { ShowInterpolatedPoses(); }, -1000);
    rt->AddHook(FramePhase::FrameEnd, [this] { RestoreTruePoses(); }, 1000);
  }
}

PhysicsWorld::~PhysicsWorld() {
  // Every scene object is gone by now; b2World frees what is left.
  world_->SetContactListener(nullptr);
  // Box2D holds plain pointers to both helpers, so it is cut loose before the members are
  // destroyed.
  world_->SetContactFilter(nullptr);
}

PhysicsWorld* PhysicsWorld::Current() {
  Runtime* rt = Runtime::Current();
  return rt ? &rt->Service<PhysicsWorld>() : nullptr;
}

// --- settings ----------------------------------------------------------------------------

Vector2 PhysicsWorld::gravity() const { return V(world_->GetGravity()); }

void PhysicsWorld::SetGravity(Vector2 g) {
  world_->SetGravity(b2Vec2(g.x, g.y));
  // Sleeping bodies would otherwise ignore the new gravity.
  for (BodyLink* l : moving_) l->body->SetAwake(true);
}

// Keeps the matrix symmetric by writing both rows. That is why comparing row a alone is enough to
// notice a change, and why a repeated call with the same value costs no refiltering.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  uint32_t before = layerMasks_[a];
  if (collide) {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  } else {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  }
  if (layerMasks_[a] != before) RefilterLayers(a, b);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  return (layerMasks_[ClampLayer(a)] >> ClampLayer(b)) & 1u;
}

uint32_t PhysicsWorld::LayerMaskOf(int layer) const { return layerMasks_[ClampLayer(layer)]; }

void PhysicsWorld::RefilterLayers(int a, int b) {
  // Box2D re-runs the filter on these fixtures' contacts in the next step.
  for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      int layer = ClampLayer(ColliderOf(f)->gameObject()->layer);
      // Refilter also touches the fixture's broad-phase proxies, so pairs that were rejected
      // earlier are found again once their layers may collide.
      if (layer == a || layer == b) f->Refilter();
    }
}

bool PhysicsWorld::ShouldCollide(b2Fixture* fa, b2Fixture* fb) const {
  return LayersCollide(ColliderOf(fa)->gameObject()->layer, ColliderOf(fb)->gameObject()->layer);
}

// --- body lists --------------------------------------------------------------------------

void PhysicsWorld::Enter(BodyLink& link) {
  if (link.activeSlot < 0) {
    if (link.rigidbody) {
      // bodies_ and bodyTransforms_ are parallel arrays, and activeSlot indexes both. They must
      // grow and shrink together.
      link.activeSlot = static_cast<int>(bodies_.size());
      bodies_.push_back(&link);
      bodyTransforms_.push_back(link.transform);
    } else {
      // For a collider's own static body the slot is only a flag, not an index. Such bodies are
      // not polled each step; the Transform reports its changes through TransformChanged.
      link.activeSlot = 0;
      ++staticsInWorld_;
      link.transform->changeObserver = this;
    }
  }
  TypeChanged(link);
}

// Keeps moving_ equal to the links that are in the world with a non-static body. It needs
// activeSlot and the body's type to be up to date before the call.
void PhysicsWorld::TypeChanged(BodyLink& link) {
  bool moving = link.activeSlot >= 0 && link.body->GetType() != b2_staticBody;
  if (moving && link.movingSlot < 0) {
    link.movingSlot = static_cast<int>(moving_.size());
    moving_.push_back(&link);
  } else if (!moving && link.movingSlot >= 0) {
    // Removal swaps the last entry into the gap, so the order of moving_ is not stable. With A, B,
    // C, removing A leaves C, B. The link's own slot is cleared last because last may be the link
    // itself.
    BodyLink* last = moving_.back();
    moving_[size_t(link.movingSlot)] = last;
    last->movingSlot = link.movingSlot;
    moving_.pop_back();
    link.movingSlot = -1;
  }
}

void PhysicsWorld::Leave(BodyLink& link) {
  if (link.showsInterpolated) {
    link.showsInterpolated = false;
    // The Transform still shows a blended pose, so the true one goes back before the link leaves.
    // If code moved the object meanwhile, its pose stands.
    if (!link.transform->hasChanged) WritePose(link, link.x, link.y, link.angle, true, &link.turn);
  }
  if (link.activeSlot >= 0) {
    if (link.rigidbody) {
      // Same swap with the last entry as for moving_, done on both parallel arrays so that index i
      // keeps meaning the same body in each.
      BodyLink* last = bodies_.back();
      bodies_[size_t(link.activeSlot)] = last;
      bodyTransforms_[size_t(link.activeSlot)] = last->transform;
      last->activeSlot = link.activeSlot;
      bodies_.pop_back();
      bodyTransforms_.pop_back();
    } else {
      --staticsInWorld_;
    }
    link.activeSlot = -1;
  }
  if (link.queued) {
    link.queued = false;  // also skips it if the queue is being worked through
    auto it = std::find(dirty_.begin(), dirty_.end(), &link);
    if (it != dirty_.end()) dirty_.erase(it);
  }
  // Must come after activeSlot is cleared: that is what makes TypeChanged take the link out of
  // moving_.
  TypeChanged(link);
}

// Adding twice is harmless because the slot doubles as a membership mark; AddMover works the same
// way.
void PhysicsWorld::AddCompound(Collider2D* c) {
  if (c->compoundSlot_ >= 0) return;
  c->compoundSlot_ = static_cast<int>(compound_.size());
  compound_.push_back(c);
}

void PhysicsWorld::RemoveCompound(Collider2D* c) {
  if (c->compoundSlot_ < 0) return;
  Collider2D* last = compound_.back();
  compound_[size_t(c->compoundSlot_)] = last;
  last->compoundSlot_ = c->compoundSlot_;
  compound_.pop_back();
  c->compoundSlot_ = -1;
}

void PhysicsWorld::AddMover(Rigidbody2D* rb) {
  if (rb->moverSlot_ >= 0) return;
  rb->moverSlot_ = static_cast<int>(movers_.size());
  movers_.push_back(rb);
}

void PhysicsWorld::RemoveMover(Rigidbody2D* rb) {
  if (rb->moverSlot_ < 0) return;
  Rigidbody2D* last = movers_.back();
  movers_[size_t(rb->moverSlot_)] = last;
  last->moverSlot_ = rb->moverSlot_;
  movers_.pop_back();
  rb->moverSlot_ = -1;
  // Pending targets are dropped too, so they cannot take effect if the body is queued as a mover
  // again.
  rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
}

// --- transforms ----------------------------------------------------------------------------

void PhysicsWorld::ResetPose(BodyLink& link, float x, float y, float angle) {
  link.x = link.prevX = x;
  link.y = link.prevY = y;
  link.angle = link.prevAngle = angle;
  link.turn = link.prevTurn = TurnZ(angle);
}

// Writes a pose into the Transform, touching only what differs and keeping z. The caller passes
// turned as false when the rotation cannot have changed; turn, if given, is the ready-made
// quaternion for angle.
void PhysicsWorld::WritePose(BodyLink& link, float x, float y, float angle, bool turned,
                             const Quaternion* turn) {
  Transform* t = link.transform;
  Vector3 p = t->position();
  bool moved = p.x != x || p.y != y;
  Quaternion r;
  if (turned) {
    Quaternion q = t->rotation();
    if (q.x == 0.0f && q.y == 0.0f) {
      // A plain turn about z (the usual 2D case).
      r = turn ? *turn : TurnZ(angle);
      turned = !(r == q);
    } else {
      // An object tilted out of the plane keeps its tilt: only its angle about z is compared, with
      // a small tolerance, and replaced.
      turned = std::fabs(AngleDelta(angle, AngleZ(q))) > 1e-6f;
      if (turned) r = WithAngleZ(q, angle);
    }
  }
  if (moved && turned) t->SetPositionAndRotation(Vector3(x, y, p.z), r);
  else if (moved) t->SetPosition(Vector3(x, y, p.z));
  else if (turned) t->SetRotation(r);
  // Clears the mark set by our own write. Otherwise the next SyncTransforms would take it for a
  // move by code and push the pose back into the body.
  t->hasChanged = false;
}

// The reverse of WritePose: takes the Transform's pose into the body. A difference of at most 1e-6
// radians counts as no turn, which absorbs rounding from the quaternion.
void PhysicsWorld::PullPose(BodyLink& link) {
  Transform* t = link.transform;
  Vector3 p = t->position();
  float delta = AngleDelta(AngleZ(t->rotation()), link.angle);
  bool turned = std::fabs(delta) > 1e-6f;
  if (p.x != link.x || p.y != link.y || turned) {
    // Keep the body's angle continuous (it may have spun past a full turn).
    float angle = turned ? link.angle + delta : link.angle;
    link.body->SetTransform(b2Vec2(p.x, p.y), angle);
    ResetPose(link, p.x, p.y, angle);
  }
  link.showsInterpolated = false;
  t->hasChanged = false;
}

void PhysicsWorld::TransformChanged(Transform* t) {
  // Called from inside Transform's change; only note which bodies must follow.
  const auto& comps = t->gameObject()->components();
  for (const auto& comp : comps) {
    auto* c = ComponentCast<Collider2D>(comp.get());
    // Only colliders on their own static body are queued; those on a rigidbody follow through the
    // other two loops of SyncTransforms.
    if (!c || c->link_ != &c->ownBody_) continue;
    BodyLink& link = c->ownBody_;
    // The queued flag keeps a link in the list once, however often its Transform changes before
    // the next sync.
    if (link.activeSlot < 0 || link.queued) continue;
    link.queued = true;
    dirty_.push_back(&link);
  }
}

// Runs for queued links without looking at hasChanged: several static colliders can share one
// Transform, and the first one's PullPose already clears that mark.
void PhysicsWorld::SyncStatic(BodyLink& l) {
  Collider2D* c = l.collider;
  Vector3 scale = l.transform->lossyScale();
  PullPose(l);
  if (c->FindRigidbody()) {
    c->Attach();  // re-parented under a body
  } else if (!(scale == l.scale)) {
    l.scale = scale;
    // A moved or turned static body keeps its fixture; only a new scale changes the shape and
    // needs a rebuild.
    c->shapeDirty_ = true;
    c->Attach();
  }
}

// Brings the simulation in line with what code did to the Transforms since the last step, in three
// passes: rigidbodies, own static bodies, then colliders on child objects.
void PhysicsWorld::SyncTransforms() {
  for (size_t i = 0; i < bodyTransforms_.size(); ++i) {
    if (!bodyTransforms_[i]->hasChanged) continue;
    BodyLink* l = bodies_[i];
    Vector3 scale = l->transform->lossyScale();
    PullPose(*l);
    if (!(scale == l->scale)) {
      l->scale = scale;
      Rigidbody2D* rb = l->rigidbody;
      // Walks backwards because Attach may change this list. Colliders on child objects are left
      // to the last pass, which compares their whole frame.
      for (size_t k = rb->colliders_.size(); k-- > 0;) {
        Collider2D* c = rb->colliders_[k];
        if (c->gameObject() == rb->gameObject()) {
          c->shapeDirty_ = true;
          c->Attach();
        }
      }
    }
  }
  if (!dirty_.empty()) {
    // Swapping lets links queued during the work go to dirty_ for the next sync without disturbing
    // this loop, and both vectors keep their capacity.
    dirtyNow_.swap(dirty_);
    for (BodyLink* l : dirtyNow_) {
      if (!l->queued) continue;  // left the world meanwhile
      l->queued = false;
      SyncStatic(*l);
    }
    dirtyNow_.clear();
  }
  for (size_t i = 0; i < compound_.size(); ++i) {
    Collider2D* c = compound_[i];
    Transform* t = c->transform();
    if (!t->hasChanged) continue;
    t->hasChanged = false;
    if (c->FindRigidbody() != c->rigidbody_) {
      c->Attach();  // re-parented to another body or none
      // Re-attaching can take c out of compound_ and swap another collider into slot i, so the
      // same slot is looked at again. At i = 0 the unsigned index wraps and the loop's increment
      // brings it back to 0.
      --i;
      continue;
    }
    // When the whole body moves, the child's Transform changes but its frame relative to the body
    // does not, so nothing is rebuilt. Only a shift, turn or scaling against the body gets past
    // this check.
    ShapeFrame f = c->FrameOn(*c->link_);
    const ShapeFrame& b = c->builtFrame_;
    if (f.position.x != b.position.x || f.position.y != b.position.y || f.angle != b.angle ||
        !(f.scale == b.scale)) {
      c->shapeDirty_ = true;
      c->Attach();
    }
  }
}

// Turns requested targets into velocities that carry the body there in exactly one step, so it
// moves through the solver and can touch things on the way instead of jumping.
void PhysicsWorld::ApplyMoves(float dt) {
  if (dt <= 0) return;
  b2Vec2 g = world_->GetGravity();
  for (Rigidbody2D* rb : movers_) {
    b2Body* b = rb->link_.body;
    if (!b || !b->IsEnabled()) continue;
    rb->savedVelocity_ = V(b->GetLinearVelocity());
    rb->savedAngularVelocity_ = b->GetAngularVelocity();
    if (b->GetType() == b2_staticBody) {
      // Velocity does not move a static body, so it is placed directly. A target that was not set
      // keeps the body's present value.
      b2Vec2 p = rb->hasMoveTarget_ ? b2Vec2(rb->moveTarget_.x, rb->moveTarget_.y) : b->GetPosition();
      float a = rb->hasRotateTarget_ ? rb->rotateTarget_ : b->GetAngle();
      b->SetTransform(p, a);
      continue;
    }
    bool dynamic = rb->bodyType() == RigidbodyType2D::Dynamic;
    if (rb->hasMoveTarget_) {
      b2Vec2 v = (1.0f / dt) * (b2Vec2(rb->moveTarget_.x, rb->moveTarget_.y) - b->GetPosition());
      if (dynamic) {
        // Undo what gravity and drag do to the velocity during the step.
        v *= 1.0f + dt * b->GetLinearDamping();
        v -= (dt * b->GetGravityScale()) * g;
      }
      b->SetLinearVelocity(v);
    }
    if (rb->hasRotateTarget_) {
      float w = (rb->rotateTarget_ - b->GetAngle()) / dt;
      if (dynamic) w *= 1.0f + dt * b->GetAngularDamping();
      b->SetAngularVelocity(w);
    }
    b->SetAwake(true);
  }
}

// Gives movers back the velocity they had before ApplyMoves, linear and angular separately, so a
// move lasts one step and leaves no speed behind. Targets are used up even when the body is
// disabled.
void PhysicsWorld::EndMoves() {
  for (Rigidbody2D* rb : movers_) {
    b2Body* b = rb->link_.body;
    if (b && b->IsEnabled() && b->GetType() != b2_staticBody) {
      if (rb->hasMoveTarget_)
        b->SetLinearVelocity(b2Vec2(rb->savedVelocity_.x, rb->savedVelocity_.y));
      if (rb->hasRotateTarget_) b->SetAngularVelocity(rb->savedAngularVelocity_);
    }
    rb->hasMoveTarget_ = rb->hasRotateTarget_ = false;
    rb->moverSlot_ = -1;
  }
  movers_.clear();
}

void PhysicsWorld::WriteBack() {
  for (BodyLink* l : moving_) {
    const b2Body* b = l->body;
    const b2Vec2& p = b->GetPosition();
    float a = b->GetAngle();
    // The previous pose is advanced even for a body that did not move. Otherwise a body that came
    // to rest would keep being blended over its last stretch.
    l->prevX = l->x;
    l->prevY = l->y;
    l->prevAngle = l->angle;
    l->prevTurn = l->turn;
    // The comparison is exact: a resting or sleeping body causes no Transform write at all.
    if (p.x == l->x && p.y == l->y && a == l->angle) continue;
    bool turned = a != l->angle;
    l->x = p.x;
    l->y = p.y;
    l->angle = a;
    if (turned) l->turn = TurnZ(a);
    WritePose(*l, p.x, p.y, a, turned, &l->turn);
  }
}

void PhysicsWorld::ShowInterpolatedPoses() {
  float alpha = Time::fixedInterpolation();
  for (BodyLink* l : moving_) {
    Rigidbody2D* rb = l->rigidbody;
    if (!rb || rb->interpolation_ != RigidbodyInterpolation2D::Interpolate) continue;
    if (l->transform->hasChanged) continue;  // moved by code since the step: that wins
    // Blends from the pose before the last step to the one after it: from 2 to 3 with alpha 0.25
    // shows 2.25. What is drawn trails the simulation by up to one step.
    float x = l->prevX + (l->x - l->prevX) * alpha;
    float y = l->prevY + (l->y - l->prevY) * alpha;
    float a = l->prevAngle + (l->angle - l->prevAngle) * alpha;
    // A body that did not turn in the last step still shows its true rotation, so only the
    // position is written.
    bool turning = l->angle != l->prevAngle;
    Quaternion turn = turning ? BlendTurns(l->prevTurn, l->turn, alpha) : l->turn;
    WritePose(*l, x, y, a, turning, &turn);
    l->showsInterpolated = true;
  }
}

void PhysicsWorld::RestoreTruePoses() {
  for (BodyLink* l : moving_) {
    if (!l->showsInterpolated) continue;
    l->showsInterpolated = false;
    // A Transform that code changed while the blended pose was showing keeps that change, and the
    // next SyncTransforms takes it into the body. The rotation is rewritten only if it was
    // blended.
    if (!l->transform->hasChanged)
      WritePose(*l, l->x, l->y, l->angle, l->angle != l->prevAngle, &l->turn);
  }
}

// --- the step ------------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  // Box2D's world is locked while it steps, so a nested call is refused.
  if (dt <= 0 || inStep_) return;
  SyncTransforms();
  ApplyMoves(dt);
  inStep_ = true;
  // Counted before the world steps, so touches that begin in this step carry its number and
  // DeliverStays can tell them from older ones.
  ++stepCount_;
  world_->Step(dt, velocityIterations, positionIterations);
  inStep_ = false;
  EndMoves();
  WriteBack();
  // Components are called last, when the world is unlocked, move velocities are undone and
  // Transforms hold the new poses.
  Dispatch(true);
}

// --- contacts ------------------------------------------------------------------------------

int PhysicsWorld::AllocPair() {
  int index;
  if (!freePairs_.empty()) {
    index = freePairs_.back();
    freePairs_.pop_back();
  } else {
    index = static_cast<int>(pairs_.size());
    // Growing may move the whole vector, so a Pair reference taken earlier must not be used after
    // this call.
    pairs_.emplace_back();
  }
  pairs_[size_t(index)] = Pair{};
  pairs_[size_t(index)].inUse = true;
  return index;
}

// Called only after the exit call has been delivered. Until then the index must stay reserved,
// since queued events refer to the pair by it.
void PhysicsWorld::FreePair(int index) {
  pairs_[size_t(index)].inUse = false;
  freePairs_.push_back(index);
}

void PhysicsWorld::Capture(Pair& p, b2Contact* contact) {
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  int n = contact->GetManifold()->pointCount;
  p.pointCount = n;
  // Without points Box2D leaves the world manifold unfilled, so the normal seen before is kept.
  if (n > 0) p.normal = wm.normal;
  for (int i = 0; i < n; ++i) {
    p.points[i] = wm.points[i];
    p.separations[i] = wm.separations[i];
  }
  p.velocityA = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
  p.velocityB = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
}

// Box2D reports a new touch before its solver resolves it, so the velocities captured here are
// those of the impact. Sensor contacts have no manifold, so triggers skip the capture.
void PhysicsWorld::OnBegin(b2Contact* contact) {
  int index = AllocPair();
  Pair& p = pairs_[size_t(index)];
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  p.a = ColliderOf(fa);
  p.b = ColliderOf(fb);
  p.contact = contact;
  p.trigger = fa->IsSensor() || fb->IsSensor();
  p.enterStep = stepCount_;
  if (!p.trigger) Capture(p, contact);
  contactIndex_.Insert(contact, index);
  events_.push_back({EventKind::Enter, index});
}

void PhysicsWorld::OnEnd(b2Contact* contact) {
  // The entry has to go right away, because Box2D may reuse the contact's address for a new touch.
  // The Pair itself lives on until its exit call.
  int index = contactIndex_.Remove(contact);
  if (index < 0) return;
  Pair& p = pairs_[size_t(index)];
  p.contact = nullptr;
  p.ended = true;
  // The manifold is empty by now; the last points seen are kept for the exit call.
  p.velocityA = contact->GetFixtureA()->GetBody()->GetLinearVelocity();
  p.velocityB = contact->GetFixtureB()->GetBody()->GetLinearVelocity();
  events_.push_back({EventKind::Exit, index});
}

void PhysicsWorld::MakeCollision(const Pair& p, bool sideA, Collision2D& out) const {
  Collider2D* self = sideA ? p.a : p.b;
  Collider2D* other = sideA ? p.b : p.a;
  out.collider = other;
  out.rigidbody = other->attachedRigidbody();
  out.gameObject = other->gameObject();
  out.transform = other->transform();
  out.otherCollider = self;
  out.otherRigidbody = self->attachedRigidbody();
  // Receiver minus other: with A at 5 and B at 2, A is told 3 and B is told -3.
  b2Vec2 rel = sideA ? p.velocityA - p.velocityB : p.velocityB - p.velocityA;
  out.relativeVelocity = V(rel);
  // Box2D's normal points from A to B; ours from the other collider to the receiver.
  b2Vec2 n = sideA ? -p.normal : p.normal;
  out.contactCount = p.pointCount;
  for (int i = 0; i < p.pointCount; ++i)
    out.contacts[i] = ContactPoint2D{V(p.points[i]), V(n), p.separations[i]};
}

void PhysicsWorld::DeliverEnter(Pair& p) {
  Collider2D* a = p.a;
  Collider2D* b = p.b;
  if (p.trigger) {
    if (Receives(a->gameObject())) {
      // Remembers that this side was told of the start, so only such sides get stay and exit
      // calls. It is set even if no component handles the call.
      p.deliveredA = true;
      CallReceivers(a, [b](Component* c) { c->OnTriggerEnter2D(b); });
    }
    if (Receives(b->gameObject())) {
      p.deliveredB = true;
      CallReceivers(b, [a](Component* c) { c->OnTriggerEnter2D(a); });
    }
    return;
  }
  Collision2D col;
  if (Receives(a->gameObject())) {
    p.deliveredA = true;
    // The struct is filled anew for each side, because collider, normal and relative velocity swap
    // with the point of view.
    MakeCollision(p, true, col);
    CallReceivers(a, [&col](Component* c) { c->OnCollisionEnter2D(col); });
  }
  if (Receives(b->gameObject())) {
    p.deliveredB = true;
    MakeCollision(p, false, col);
    CallReceivers(b, [&col](Component* c) { c->OnCollisionEnter2D(col); });
  }
}

void PhysicsWorld::DeliverExit(Pair& p) {
  Collider2D* a = p.a;
  Collider2D* b = p.b;
  if (p.trigger) {
    // A side that was inactive when the touch began never heard of it, so it hears no exit either.
    if (p.deliveredA) CallReceivers(a, [b](Component* c) { c->OnTriggerExit2D(b); });
    if (p.deliveredB) CallReceivers(b, [a](Component* c) { c->OnTriggerExit2D(a); });
    return;
  }
  Collision2D col;
  if (p.deliveredA) {
    MakeCollision(p, true, col);
    CallReceivers(a, [&col](Component* c) { c->OnCollisionExit2D(col); });
  }
  if (p.deliveredB) {
    MakeCollision(p, false, col);
    CallReceivers(b, [&col](Component* c) { c->OnCollisionExit2D(col); });
  }
}

void PhysicsWorld::DrainEvents() {
  // By index: calls may end more touches, which queue behind.
  for (size_t i = 0; i < events_.size(); ++i) {
    // Copied, not referenced, since a call may append to events_ and move its storage. Events run
    // in the order they came, so a touch that began and ended within one step still gives enter,
    // then exit.
    Event e = events_[i];
    Pair& p = pairs_[size_t(e.pair)];
    if (e.kind == EventKind::Enter) {
      DeliverEnter(p);
    } else {
      DeliverExit(pairs_[size_t(e.pair)]);
      FreePair(e.pair);
    }
  }
  events_.clear();
}

void PhysicsWorld::DeliverStays() {
  Collision2D col;
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    // A touch that began in this step has just had its enter call, so stay calls start one step
    // later. Triggers get none, and an ended pair no longer has a contact to read.
    if (!p.inUse || p.ended || p.trigger || p.enterStep == stepCount_) continue;
    if (!p.deliveredA && !p.deliveredB) continue;
    // Refreshes points and velocities; the points also serve the exit call later, when the
    // manifold is already empty.
    Capture(p, p.contact);
    if (p.deliveredA) {
      MakeCollision(p, true, col);
      CallReceivers(p.a, [&col](Component* c) { c->OnCollisionStay2D(col); });
    }
    // The call above may have ended this touch.
    if (pairs_[i].deliveredB && !pairs_[i].ended) {
      MakeCollision(pairs_[i], false, col);
      CallReceivers(pairs_[i].b, [&col](Component* c) { c->OnCollisionStay2D(col); });
    }
  }
}

void PhysicsWorld::Dispatch(bool afterStep) {
  // A call that ends touches can lead back here. It returns at once, and the outer run picks up
  // the new events.
  if (dispatching_) return;
  dispatching_ = true;
  DrainEvents();
  if (afterStep) {
    DeliverStays();
    // Delivers the exits of touches that the stay calls ended, instead of leaving them until the
    // next step.
    DrainEvents();
  }
  dispatching_ = false;
}

void PhysicsWorld::FlushEvents() {
  // For touches that end outside a step, such as when a collider is removed. During a step or a
  // dispatch the events wait, as both drain the queue themselves.
  if (!inStep_ && !dispatching_ && !events_.empty()) Dispatch(false);
}

}  // namespace engine
