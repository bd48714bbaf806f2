// Shared set-up for the physics tests: a runtime whose frames are exactly one fixed step
// (0.02 s), helpers that build bodies and colliders, and a component that records the
// contact calls it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

/// Records every contact call made on its object.
class Recorder : public Component {
 public:
  struct Call {
    std::string kind;   // "enter", "stay", "exit", "trigger-enter", "trigger-exit"
    std::string other;  // name of the other collider's object
    Collision2D collision;
    uint64_t step = 0;
  };
  std::vector<Call> calls;
  /// Runs after a call is recorded (kind, the other collider).
  std::function<void(const std::string&, Collider2D*)> action;

  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& c : calls) n += c.kind == kind;
    return n;
  }
  std::string Kinds() const {
    std::string s;
    for (const auto& c : calls)
      if (c.kind != "stay") s += (s.empty() ? "" : " ") + c.kind + ":" + c.other;
    return s;
  }

  void OnCollisionEnter2D(const Collision2D& c) override { Add("enter", c); }
  void OnCollisionStay2D(const Collision2D& c) override { Add("stay", c); }
  void OnCollisionExit2D(const Collision2D& c) override { Add("exit", c); }
  void OnTriggerEnter2D(Collider2D* other) override { AddTrigger("trigger-enter", other); }
  void OnTriggerExit2D(Collider2D* other) override { AddTrigger("trigger-exit", other); }

 private:
  void Add(const std::string& kind, const Collision2D& c) {
    calls.push_back({kind, c.gameObject ? c.gameObject->name : "?", c, Steps()});
    if (action) action(kind, c.collider);
  }
  void AddTrigger(const std::string& kind, Collider2D* other) {
    Collision2D none;
    calls.push_back({kind, other ? other->gameObject()->name : "?", none, Steps()});
    if (action) action(kind, other);
  }
  static uint64_t Steps() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->stepCount() : 0;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(0.02);
    runtime = std::make_unique<Runtime>(std::move(o));
  }

  void Steps(int n) { runtime->RunFrames(n); }
  PhysicsWorld& World() { return *PhysicsWorld::Current(); }

  /// A static box (no body) of the given size centred at (x, y).
  GameObject* StaticBox(const std::string& name, Vector2 at, Vector2 size, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    go->AddComponent<Recorder>();
    return go;
  }

  /// A dynamic circle of radius 0.5 and unit mass at (x, y).
  GameObject* Ball(const std::string& name, Vector2 at, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(radius);
    go->AddComponent<Recorder>();
    return go;
  }

  static Recorder* Rec(GameObject* go) { return go->GetComponent<Recorder>(); }
  static Rigidbody2D* Body(GameObject* go) { return go->GetComponent<Rigidbody2D>(); }

  std::unique_ptr<Runtime> runtime;
};

}  // namespace physics_test
