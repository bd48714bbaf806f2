// Bodies: impulses and mass, transform sync both ways, moving bodies, compound shapes,
// bounds, materials and interpolation.
#include "PhysicsFixture.h"

#include "engine/physics/PoseMath.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, ImpulseOfTargetMinusVelocitySetsVelocityExactly) {
  Physics2D::SetGravity({0, 0});
  GameObject* ball = Ball("Ball", {0, 0});
  Rigidbody2D* rb = Body(ball);
  rb->SetVelocity({1.25f, -7.5f});
  Steps(1);
  const Vector2 targets[] = {{4.8f, 9.6f}, {0, 0}, {-0.2f, -7.8f}, {12.5f, 3.0f}};
  for (Vector2 target : targets) {
    rb->AddForce(target - rb->velocity(), ForceMode2D::Impulse);
    EXPECT_FLOAT_EQ(rb->velocity().x, target.x);
    EXPECT_FLOAT_EQ(rb->velocity().y, target.y);
    Steps(1);
    EXPECT_FLOAT_EQ(rb->velocity().x, target.x);
  }
  // Freezing rotation makes Box2D recompute the mass; the set mass must survive it, and
  // a set mass divides impulses whatever the shape's area.
  rb->SetFreezeRotation(true);
  rb->AddForce(Vector2(2, 0) - rb->velocity(), ForceMode2D::Impulse);
  EXPECT_FLOAT_EQ(rb->velocity().x, 2.0f);
  rb->SetMass(4);
  ball->GetComponent<CircleCollider2D>()->SetRadius(2);
  rb->SetVelocity({0, 0});
  rb->AddForce({8, 0}, ForceMode2D::Impulse);
  EXPECT_FLOAT_EQ(rb->velocity().x, 2.0f);
}

TEST_F(PhysicsTest, ForcesTorqueGravityScaleAndDrag) {
  Physics2D::SetGravity({0, -10});
  GameObject* a = Ball("A", {0, 0});
  GameObject* b = Ball("B", {5, 0});
  Body(b)->SetGravityScale(0);
  Body(b)->SetDrag(1);
  Body(b)->SetVelocity({10, 0});
  Steps(1);
  EXPECT_NEAR(Body(a)->velocity().y, -0.2f, 1e-5f);        // one step of gravity
  EXPECT_NEAR(Body(b)->velocity().x, 10 / 1.02f, 1e-4f);   // Box2D's damping per step
  EXPECT_EQ(Body(b)->velocity().y, 0.0f);

  // A continuous force of 50 on unit mass for one 0.02 s step adds 1 to the speed.
  Body(b)->SetDrag(0);
  Body(b)->SetVelocity({0, 0});
  Body(b)->AddForce({50, 0});
  Steps(1);
  EXPECT_NEAR(Body(b)->velocity().x, 1.0f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(Body(b)->velocity().x, 1.0f, 1e-5f);  // forces last one step

  Body(b)->SetAngularDrag(0);
  Body(b)->AddTorque(100);
  Steps(1);
  float spin = Body(b)->angularVelocity();
  EXPECT_GT(spin, 0.0f);
  Body(b)->SetFreezeRotation(true);
  Body(b)->AddTorque(100);
  Steps(1);
  EXPECT_EQ(Body(b)->angularVelocity(), 0.0f);
}

TEST_F(PhysicsTest, BodyAndTransformFollowEachOther) {
  Physics2D::SetGravity({0, 0});
  GameObject* ball = Ball("Ball", {1, 2});
  ball->transform()->SetPosition({1, 2, 5});
  Rigidbody2D* rb = Body(ball);
  rb->SetVelocity({5, 0});
  rb->SetAngularDrag(0);
  rb->SetAngularVelocity(90);
  Steps(50);  // one second
  Vector3 p = ball->transform()->position();
  EXPECT_NEAR(p.x, 6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, 5.0f);  // z is the drawing's
  EXPECT_NEAR(rb->rotation(), 90.0f, 0.01f);
  Vector3 right = ball->transform()->right();
  EXPECT_NEAR(right.x, 0.0f, 1e-4f);
  EXPECT_NEAR(right.y, 1.0f, 1e-4f);

  // Code moves the Transform: the body jumps there, keeping its velocity.
  ball->transform()->SetPosition({-3, 0, 5});
  ball->transform()->SetEulerAngles({0, 0, 45});
  Steps(1);
  EXPECT_NEAR(rb->position().x, -3 + 0.1f, 1e-4f);
  EXPECT_NEAR(rb->rotation(), 45 + 1.8f, 0.01f);

  // A tilt about other axes (for drawing) is kept while the body turns about z.
  rb->SetAngularVelocity(0);
  ball->transform()->SetRotation(Quaternion::Euler(30, 0, 10));
  float before = AngleZ(ball->transform()->rotation()) * Mathf::Rad2Deg;
  rb->SetAngularVelocity(50);
  Steps(1);
  EXPECT_NEAR(ball->transform()->eulerAngles().x, 30.0f, 0.01f);
  EXPECT_NEAR(AngleZ(ball->transform()->rotation()) * Mathf::Rad2Deg, before + 1.0f, 0.01f);

  // The body's own setters move both at once.
  rb->SetPosition({7, 7});
  EXPECT_FLOAT_EQ(ball->transform()->position().x, 7.0f);
  EXPECT_FLOAT_EQ(ball->transform()->position().z, 5.0f);
}

TEST_F(PhysicsTest, KinematicMovedByTransformPushesDynamicBody) {
  Physics2D::SetGravity({0, 0});
  GameObject* pusher = GameObject::Create("Pusher");
  pusher->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
  pusher->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  GameObject* ball = Ball("Ball", {1.5f, 0});
  for (int i = 1; i <= 60; ++i) {
    pusher->transform()->SetPosition({0.05f * i, 0, 0});
    Steps(1);
  }
  EXPECT_FLOAT_EQ(Body(pusher)->position().x, 3.0f);
  EXPECT_EQ(Rec(ball)->Count("enter"), 1);
  // Pushed ahead, never left inside the box.
  EXPECT_GT(ball->transform()->position().x, 3.0f + 1.0f - 0.05f);
}

TEST_F(PhysicsTest, MovePositionSweepsAndRestoresVelocity) {
  Physics2D::SetGravity({0, -9.81f});
  GameObject* k = GameObject::Create("Kinematic");
  Rigidbody2D* kb = k->AddComponent<Rigidbody2D>();
  kb->SetBodyType(RigidbodyType2D::Kinematic);
  k->AddComponent<BoxCollider2D>();
  GameObject* d = Ball("Dynamic", {0, 5});
  Steps(1);
  kb->MovePosition({1, 0.5f});
  kb->MoveRotation(30);
  Body(d)->MovePosition({1.5f, 4});  // within Box2D's 2 units per step
  Steps(1);
  EXPECT_FLOAT_EQ(kb->position().x, 1.0f);
  EXPECT_FLOAT_EQ(kb->position().y, 0.5f);
  EXPECT_NEAR(kb->rotation(), 30.0f, 1e-3f);
  EXPECT_EQ(kb->velocity(), Vector2(0, 0));
  EXPECT_NEAR(Body(d)->position().x, 1.5f, 1e-4f);
  EXPECT_NEAR(Body(d)->position().y, 4.0f, 1e-4f);
  EXPECT_FLOAT_EQ(k->transform()->position().x, 1.0f);

  // Moving a kinematic body into a resting ball carries it along (it pushes with speed).
  StaticBox("Ground", {10, -0.5f}, {20, 1});
  GameObject* ball = Ball("Ball", {6, 0.5f});
  Steps(20);
  kb->SetPosition({4.4f, 0.5f});
  kb->SetRotation(0);
  for (int i = 0; i < 20; ++i) {
    kb->MovePosition(kb->position() + Vector2(0.1f, 0));
    Steps(1);
  }
  EXPECT_GT(ball->transform()->position().x, 6.3f);
  EXPECT_GT(Rec(ball)->Count("enter"), 0);
}

TEST_F(PhysicsTest, CollidersOnChildObjectsArePartOfTheBody) {
  StaticBox("Ground", {2, 0}, {1, 1});
  GameObject* root = GameObject::Create("Root");
  root->transform()->SetPosition({0, 3});
  root->AddComponent<Rigidbody2D>();
  root->AddComponent<Recorder>();
  GameObject* foot = GameObject::Create("Foot", root->transform());
  foot->transform()->SetLocalPosition({2, 0, 0});
  foot->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  foot->AddComponent<Recorder>();
  EXPECT_EQ(foot->GetComponent<Collider2D>()->attachedRigidbody(), Body(root));
  EXPECT_EQ(Body(root)->attachedColliderCount(), 1);

  Steps(100);
  // The root has no shape of its own above the ground; it rests through its child.
  EXPECT_NEAR(root->transform()->position().y, 1.0f, 0.05f);
  EXPECT_NEAR(foot->transform()->position().x, 2.0f, 0.05f);
  EXPECT_EQ(Rec(root)->Kinds(), "enter:Ground");
  EXPECT_EQ(Rec(foot)->Kinds(), "enter:Ground");
  EXPECT_EQ(Rec(foot)->calls.front().collision.otherCollider, foot->GetComponent<Collider2D>());

  // Moving the child relative to its body moves the shape: the body falls off the ground.
  foot->transform()->SetLocalPosition({4, 0, 0});
  Steps(40);
  EXPECT_LT(root->transform()->position().y, -1.0f);
  EXPECT_EQ(Rec(foot)->Kinds(), "enter:Ground exit:Ground");

  // Without the body the child collider becomes a static one where it stands.
  GameObject::Destroy(root->GetComponent<Rigidbody2D>());
  Steps(1);
  Collider2D* c = foot->GetComponent<Collider2D>();
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_TRUE(c->inSimulation());
  float y = foot->transform()->position().y;
  Steps(10);
  EXPECT_FLOAT_EQ(foot->transform()->position().y, y);
}

TEST_F(PhysicsTest, BoundsFollowSizeOffsetParentAndRotation) {
  // A run of n columns shares one box on its first column: size (n, 2), offset
  // (0.5n - 0.5, -1); its edges are half a column outside the first and last columns.
  GameObject* column = StaticBox("Column", {7, 1.5f}, {1, 1});
  auto* box = column->GetComponent<BoxCollider2D>();
  box->SetSize({5, 2});
  box->SetOffset({2, -1});
  Bounds2D b = box->bounds();
  EXPECT_FLOAT_EQ(b.min.x, 6.5f);
  EXPECT_FLOAT_EQ(b.max.x, 11.5f);
  EXPECT_FLOAT_EQ(b.min.y, -0.5f);
  EXPECT_FLOAT_EQ(b.max.y, 1.5f);

  // A disabled collider still reports where it would be.
  box->SetEnabled(false);
  EXPECT_FALSE(box->inSimulation());
  EXPECT_FLOAT_EQ(box->bounds().max.x, 11.5f);
  box->SetEnabled(true);

  // Static colliders on children follow a parent moved by code; rotation and scale apply.
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = StaticBox("Child", {0, 0}, {2, 1});
  child->transform()->SetParent(parent->transform());
  child->transform()->SetLocalPosition({1, 0, 0});
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 1});
  Steps(1);
  Bounds2D cb = child->GetComponent<Collider2D>()->bounds();
  EXPECT_NEAR(cb.center().x, 10.0f, 1e-4f);
  EXPECT_NEAR(cb.center().y, 2.0f, 1e-4f);
  EXPECT_NEAR(cb.size().x, 2.0f, 1e-4f);
  EXPECT_NEAR(cb.size().y, 4.0f, 1e-4f);
}

TEST_F(PhysicsTest, MaterialBouncinessAndFriction) {
  GameObject* ground = StaticBox("Ground", {0, 0}, {40, 1});
  GameObject* bouncy = Ball("Bouncy", {0, 3});
  bouncy->GetComponent<Collider2D>()->SetSharedMaterial({0.4f, 1.0f});
  GameObject* dull = Ball("Dull", {5, 3});
  Steps(60);
  EXPECT_GE(Rec(bouncy)->Count("exit"), 1);  // came off the ground again
  EXPECT_EQ(Rec(dull)->Count("exit"), 0);

  // Sliding boxes: no friction keeps the speed, full friction stops it.
  auto slider = [&](const char* name, float x, float friction) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({x, 1.0f});
    go->AddComponent<Rigidbody2D>()->SetVelocity({4, 0});
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSharedMaterial({friction, 0});
    return go;
  };
  ground->GetComponent<Collider2D>()->SetSharedMaterial({1.0f, 0});
  GameObject* ice = slider("Ice", -15, 0);
  GameObject* rubber = slider("Rubber", -10, 1);
  Steps(40);
  EXPECT_NEAR(Body(ice)->velocity().x, 4.0f, 0.05f);
  EXPECT_LT(std::fabs(Body(rubber)->velocity().x), 0.1f);
}

/// Records the ball's Transform as Update and FixedUpdate see it.
class PoseProbe : public Component {
 public:
  Rigidbody2D* rb = nullptr;
  std::vector<float> updateY, expectedY, fixedY, bodyY;
  void Update() override {
    updateY.push_back(transform()->position().y);
    expectedY.push_back(rb->InterpolatedPosition().y);
  }
  void FixedUpdate() override {
    fixedY.push_back(transform()->position().y);
    bodyY.push_back(rb->position().y);
  }
};

TEST_F(PhysicsTest, InterpolationShowsPoseBetweenStepsDuringTheFrame) {
  static_cast<SteppedClock&>(runtime->clock()).SetFrameTime(1.0 / 60.0);
  Physics2D::SetGravity({0, 0});
  GameObject* ball = Ball("Ball", {0, 0});
  Rigidbody2D* rb = Body(ball);
  rb->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
  rb->SetVelocity({0, 6});
  auto* probe = ball->AddComponent<PoseProbe>();
  probe->rb = rb;
  Steps(30);

  ASSERT_EQ(probe->updateY.size(), 30u);
  int between = 0;
  for (size_t i = 1; i < probe->updateY.size(); ++i) {
    EXPECT_NEAR(probe->updateY[i], probe->expectedY[i], 1e-5f) << i;
    if (std::fabs(probe->updateY[i] - rb->position().y) > 1e-3f) ++between;
  }
  EXPECT_GT(between, 0);
  // Smooth: frame to frame the drawn pose advances by 6/60 each time.
  for (size_t i = 5; i < probe->updateY.size(); ++i)
    EXPECT_NEAR(probe->updateY[i] - probe->updateY[i - 1], 0.1f, 1e-3f) << i;
  // Fixed steps see the body's own pose; after the frame the Transform holds it again.
  for (size_t i = 0; i < probe->fixedY.size(); ++i) EXPECT_FLOAT_EQ(probe->fixedY[i], probe->bodyY[i]);
  EXPECT_FLOAT_EQ(ball->transform()->position().y, rb->position().y);

  // Code that moves the Transform between steps wins over the interpolation.
  class Mover : public Component {
   public:
    bool done = false;
    void Update() override {
      if (!done) transform()->SetPosition({0, 50, 0});
      done = true;
    }
  };
  ball->AddComponent<Mover>();
  Steps(3);
  EXPECT_GT(rb->position().y, 50.0f);
  EXPECT_LT(rb->position().y, 50.5f);
}

}  // namespace
}  // namespace physics_test
