// Contact and trigger calls: when they come, what they carry, and what ends a touch.
#include "PhysicsFixture.h"

#include "engine/physics/Layers.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, BallDroppedOnBoxEntersOnceStaysWhileRestingAndExitsWhenLaunched) {
  GameObject* ground = StaticBox("Ground", {0, 0}, {4, 1});
  GameObject* ball = Ball("Ball", {0, 3});

  Steps(150);  // falls, settles and falls asleep
  Recorder* b = Rec(ball);
  Recorder* g = Rec(ground);
  ASSERT_EQ(b->Count("enter"), 1) << b->Kinds();
  EXPECT_EQ(b->Count("exit"), 0);
  EXPECT_EQ(g->Count("enter"), 1);

  // The enter tells each side about the other, with the normal toward the receiver and
  // the impact velocity (the ball was falling onto the ground).
  const Collision2D& hit = b->calls.front().collision;
  EXPECT_EQ(hit.gameObject, ground);
  EXPECT_EQ(hit.collider, ground->GetComponent<Collider2D>());
  EXPECT_EQ(hit.otherCollider, ball->GetComponent<Collider2D>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.otherRigidbody, Body(ball));
  ASSERT_GE(hit.contactCount, 1);
  EXPECT_NEAR(hit.normal().x, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal().y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.05f);
  EXPECT_LT(hit.relativeVelocity.y, -5.0f);
  EXPECT_NEAR(g->calls.front().collision.normal().y, -1.0f, 1e-4f);
  EXPECT_GT(g->calls.front().collision.relativeVelocity.y, 5.0f);

  // A stay for every step after the enter while touching, asleep or not.
  uint64_t enterStep = b->calls.front().step;
  EXPECT_EQ(uint64_t(b->Count("stay")), World().stepCount() - enterStep);
  EXPECT_FALSE(Body(ball)->IsAwake());
  EXPECT_EQ(Body(ball)->velocity().y, 0.0f);  // asleep: exactly at rest
  EXPECT_NEAR(ball->transform()->position().y, 1.0f, 0.03f);

  Body(ball)->AddForce({0, 10}, ForceMode2D::Impulse);
  Steps(3);
  ASSERT_EQ(b->Count("exit"), 1) << b->Kinds();
  EXPECT_EQ(g->Count("exit"), 1);
  int stays = b->Count("stay");
  Steps(5);
  EXPECT_EQ(b->Count("stay"), stays);
  EXPECT_EQ(b->Kinds(), "enter:Ground exit:Ground");
}

TEST_F(PhysicsTest, TriggerEnterAndExitReachBothSides) {
  GameObject* coin = StaticBox("Coin", {0, 0}, {1, 1}, true);
  GameObject* ball = Ball("Ball", {0, 3});
  Steps(60);  // falls through the trigger
  EXPECT_EQ(Rec(ball)->Kinds(), "trigger-enter:Coin trigger-exit:Coin");
  EXPECT_EQ(Rec(coin)->Kinds(), "trigger-enter:Ball trigger-exit:Ball");
  EXPECT_EQ(Rec(ball)->Count("stay"), 0);
  EXPECT_LT(ball->transform()->position().y, -1.0f);  // a trigger does not hold it
}

// Each way a trigger can stop overlapping the ball while it is inside gives the ball one
// exit; the side that left only hears of it while its object is still active.
TEST_F(PhysicsTest, TriggerLeavingWhileBodyInsideGivesExit) {
  struct Case {
    const char* name;
    std::function<void(GameObject* trigger, GameObject* ball)> leave;
    const char* triggerSees;
  };
  const Case cases[] = {
      {"deactivated", [](GameObject* t, GameObject*) { t->SetActive(false); },
       "trigger-enter:Ball"},
      {"collider disabled",
       [](GameObject* t, GameObject*) { t->GetComponent<Collider2D>()->SetEnabled(false); },
       "trigger-enter:Ball trigger-exit:Ball"},
      {"destroyed", [](GameObject* t, GameObject*) { GameObject::Destroy(t); }, nullptr},
      {"ball not simulated", [](GameObject*, GameObject* b) { Body(b)->SetSimulated(false); },
       "trigger-enter:Ball trigger-exit:Ball"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.reset();
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(0.02);
    runtime = std::make_unique<Runtime>(std::move(o));
    Physics2D::SetGravity({0, 0});
    GameObject* zone = StaticBox("Zone", {0, 0}, {4, 4}, true);
    GameObject* ball = Ball("Ball", {0, 0});
    Steps(2);
    ASSERT_EQ(Rec(ball)->Kinds(), "trigger-enter:Zone");
    c.leave(zone, ball);
    Steps(1);  // a destroy happens at the end of the frame
    EXPECT_EQ(Rec(ball)->Kinds(), "trigger-enter:Zone trigger-exit:Zone");
    if (c.triggerSees) {
      EXPECT_EQ(Rec(zone)->Kinds(), c.triggerSees);
    }
    Steps(3);
    EXPECT_EQ(Rec(ball)->Count("trigger-exit"), 1);
    EXPECT_EQ(Rec(ball)->Count("trigger-enter"), 1);
    EXPECT_EQ(World().touchCount(), 0);
  }
}

TEST_F(PhysicsTest, TouchEndingOutsideAStepGivesExitToTheOtherSide) {
  GameObject* ground = StaticBox("Ground", {0, 0}, {4, 1});
  GameObject* ball = Ball("Ball", {0, 1.2f});
  Steps(30);
  ASSERT_EQ(Rec(ball)->Kinds(), "enter:Ground");
  ground->SetActive(false);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground exit:Ground");
  const Collision2D& exit = Rec(ball)->calls.back().collision;
  EXPECT_EQ(exit.gameObject, ground);
  EXPECT_GE(exit.contactCount, 1);  // the last points of the touch
  EXPECT_NEAR(exit.normal().y, 1.0f, 1e-4f);

  // Back on: the touch starts again.
  ground->SetActive(true);
  Steps(3);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground exit:Ground enter:Ground");

  // The ball's own body leaving gives the ground its exit.
  GameObject::Destroy(ball);
  Steps(1);
  // The ground was inactive when its first touch ended, so it heard no exit then.
  EXPECT_EQ(Rec(ground)->Kinds(), "enter:Ball enter:Ball exit:Ball");
}

TEST_F(PhysicsTest, LayerMatrixFiltersContactsAndTriggers) {
  int player = LayerMask::NameToLayer("Player");
  int pickups = LayerMask::Add("Pickups");
  ASSERT_GE(player, 0);
  ASSERT_GE(pickups, LayerMask::kFirstGameLayer);
  EXPECT_EQ(LayerMask::Add("Pickups"), pickups);
  EXPECT_EQ(LayerMask::LayerToName(pickups), "Pickups");
  EXPECT_EQ(LayerMask::GetMask({"Default", "Player"}), 1u | (1u << player));

  Physics2D::IgnoreLayerCollision(player, 0);
  Physics2D::IgnoreLayerCollision(player, pickups);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(0, player));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, pickups));

  GameObject* ground = StaticBox("Ground", {0, 0}, {4, 1});
  GameObject* coin = StaticBox("Coin", {0, 2}, {1, 1}, true);
  coin->layer = pickups;
  GameObject* ball = Ball("Ball", {0, 4});
  ball->layer = player;
  GameObject* other = Ball("Other", {3, 4});  // Default layer: lands on a second box
  StaticBox("Ground2", {3, 0}, {1, 1});
  GameObject* coin2 = StaticBox("Coin2", {3, 2.5f}, {1, 1}, true);
  coin2->layer = pickups;

  Steps(80);
  EXPECT_EQ(Rec(ball)->Kinds(), "");
  EXPECT_EQ(Rec(ground)->Kinds(), "");
  EXPECT_EQ(Rec(coin)->Kinds(), "");
  EXPECT_LT(ball->transform()->position().y, -2.0f);  // fell through everything
  EXPECT_EQ(Rec(other)->Kinds(), "trigger-enter:Coin2 trigger-exit:Coin2 enter:Ground2");

  // Restoring the pair lets new touches happen; ignoring it again ends them.
  Physics2D::IgnoreLayerCollision(player, 0, false);
  Body(ball)->SetPosition({0, 1.2f});
  Body(ball)->SetVelocity({0, 0});
  Steps(15);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground");
  Physics2D::IgnoreLayerCollision(player, 0, true);
  Steps(1);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground exit:Ground");
}

TEST_F(PhysicsTest, BodyNotSimulatedTouchesNothingAndDoesNotMove) {
  StaticBox("Ground", {0, 0}, {4, 1});
  StaticBox("Zone", {0, 3}, {2, 2}, true);
  GameObject* ball = Ball("Ball", {0, 3});
  Body(ball)->SetSimulated(false);
  Body(ball)->SetVelocity({1, 0});
  Steps(50);
  EXPECT_EQ(Rec(ball)->Kinds(), "");
  EXPECT_EQ(ball->transform()->position(), Vector3(0, 3, 0));

  // Moved by code while off, it starts from there when simulated again.
  ball->transform()->SetPosition({0, 1.2f, 0});
  Body(ball)->SetSimulated(true);
  Steps(10);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground");
  Body(ball)->SetSimulated(false);
  EXPECT_EQ(Rec(ball)->Kinds(), "enter:Ground exit:Ground");
}

TEST_F(PhysicsTest, CallbacksMayDeactivateDestroyAndRelaunchSafely) {
  GameObject* ground = StaticBox("Ground", {0, 0}, {20, 1});
  GameObject* coin = StaticBox("Coin", {0, 2}, {1, 1}, true);
  GameObject* mob = StaticBox("Mob", {4, 1.5f}, {1, 2}, true);
  GameObject* ball = Ball("Ball", {0, 4});
  int landings = 0;
  Rec(ball)->action = [&](const std::string& kind, Collider2D* other) {
    GameObject* go = other->gameObject();
    if (kind == "trigger-enter" && go == coin) coin->SetActive(false);  // picked up
    if (kind == "trigger-enter" && go == mob) GameObject::Destroy(mob);
    if (kind == "enter" && go == ground && ++landings <= 2) {
      // Relaunch: impulse of (target - velocity) with unit mass.
      Vector2 v = Body(ball)->velocity();
      Body(ball)->AddForce(Vector2(3, 6) - v, ForceMode2D::Impulse);
    }
  };
  Steps(200);
  EXPECT_EQ(Rec(ball)->Kinds(),
            "trigger-enter:Coin trigger-exit:Coin enter:Ground exit:Ground trigger-enter:Mob "
            "trigger-exit:Mob enter:Ground exit:Ground enter:Ground");
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_EQ(landings, 3);
  EXPECT_EQ(Rec(coin)->Kinds(), "trigger-enter:Ball");  // deactivated before its exit
}

TEST_F(PhysicsTest, PooledPlatformCyclesInAndOutOfTheWorld) {
  GameObject* platform = StaticBox("Platform", {0, 0}, {2, 1});
  GameObject* ball = Ball("Ball", {0, 1.2f});
  Steps(20);
  int bodies = World().bodiesInSimulation();
  ASSERT_EQ(Rec(ball)->Kinds(), "enter:Platform");
  for (int i = 0; i < 1000; ++i) {
    platform->SetActive(false);
    platform->SetActive(true);
  }
  EXPECT_EQ(World().bodiesInSimulation(), bodies);
  EXPECT_EQ(Rec(ball)->Count("exit"), 1);  // only the first cycle broke a touch
  Steps(2);
  EXPECT_EQ(Rec(ball)->Count("enter"), 2);

  // Moved while inactive, it comes back where it was put.
  platform->SetActive(false);
  EXPECT_EQ(World().bodiesInSimulation(), bodies - 1);
  platform->transform()->SetPosition({10, 0, 0});
  platform->SetActive(true);
  Bounds2D b = platform->GetComponent<Collider2D>()->bounds();
  EXPECT_FLOAT_EQ(b.min.x, 9.0f);
  EXPECT_FLOAT_EQ(b.max.x, 11.0f);
  Steps(40);
  EXPECT_LT(ball->transform()->position().y, -1.0f);  // nothing under it any more
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A trigger zone on a kinematic body that sweeps along the level (a recycler following the
// camera): with full kinematic contacts it sees static colliders, solid or trigger, and
// bodies of every kind; it pushes nothing. Without it, it only sees dynamic bodies.
TEST_F(PhysicsTest, KinematicTriggerZoneSeesStaticCollidersWithFullKinematicContacts) {
  for (bool full : {true, false}) {
    SCOPED_TRACE(full ? "full kinematic contacts" : "Box2D's rule");
    runtime.reset();
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(0.02);
    runtime = std::make_unique<Runtime>(std::move(o));
    StaticBox("Ground", {0, -1}, {40, 1});
    StaticBox("Platform", {6, 1}, {1, 1});
    StaticBox("Coin", {10, 1}, {0.5f, 0.5f}, true);
    GameObject* ball = Ball("Ball", {14, 0});

    GameObject* zone = GameObject::Create("Zone");
    zone->transform()->SetPosition({0, 1, 0});
    auto* rb = zone->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetUseFullKinematicContacts(full);
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetSize({1, 1});
    box->SetIsTrigger(true);
    zone->AddComponent<Recorder>();

    Steps(10);
    float ballX = ball->transform()->position().x;
    for (int i = 0; i < 100; ++i) {
      rb->MovePosition(rb->position() + Vector2(0.2f, 0));
      Steps(1);
    }
    EXPECT_NEAR(rb->position().x, 20.0f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 1.0f, 1e-5f);  // no gravity acts on it either way
    if (full) {
      EXPECT_EQ(Rec(zone)->Kinds(),
                "trigger-enter:Platform trigger-exit:Platform trigger-enter:Coin "
                "trigger-exit:Coin trigger-enter:Ball trigger-exit:Ball");
    } else {
      EXPECT_EQ(Rec(zone)->Kinds(), "trigger-enter:Ball trigger-exit:Ball");
    }
    EXPECT_EQ(Rec(ball)->Count("trigger-enter"), 1);
    EXPECT_NEAR(ball->transform()->position().x, ballX, 1e-4f);  // not pushed
    rb->AddForce({100, 0});  // forces do not move kinematic bodies
    Steps(1);
    EXPECT_NEAR(rb->position().x, 20.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, CallbacksMayMoveTheBodyOrDestroyTheirOwnObject) {
  GameObject* portal = StaticBox("Portal", {0, 2}, {1, 1}, true);
  GameObject* hole = StaticBox("Hole", {30, 0}, {2, 1}, true);
  GameObject* ball = Ball("Ball", {0, 4});
  Rec(ball)->action = [&](const std::string& kind, Collider2D* other) {
    if (kind == "trigger-enter" && other->gameObject() == portal)
      ball->transform()->SetPosition({30, 4, 0});  // through the portal
    if (kind == "trigger-enter" && other->gameObject() == hole) GameObject::Destroy(ball);
  };
  Steps(100);
  EXPECT_EQ(Rec(portal)->Kinds(), "trigger-enter:Ball trigger-exit:Ball");
  EXPECT_EQ(Rec(hole)->Kinds(), "trigger-enter:Ball trigger-exit:Ball");
  EXPECT_EQ(World().touchCount(), 0);
  EXPECT_EQ(World().bodiesInSimulation(), 2);  // the two triggers
}

}  // namespace
}  // namespace physics_test
