// ComponentCast answers as dynamic_cast does, for hits (with a pointer adjustment when the
// target is a second base), misses and more concrete types than it remembers; and the
// runtime's per-type service slots hand out the same service as the lookup by type.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Listener {
  virtual ~Listener() = default;
  int heard = 0;
};
struct Plain : Component {};
struct Derived : Plain {};
struct Both : Component, Listener {};  // Listener sits after Component: a nonzero offset
template <int N> struct Many : Component {};

TEST(ComponentCastTest, AnswersAsDynamicCastForEveryConcreteType) {
  std::vector<std::unique_ptr<Component>> comps;
  comps.push_back(std::make_unique<Plain>());
  comps.push_back(std::make_unique<Derived>());
  comps.push_back(std::make_unique<Both>());
  // More concrete types than the remembered answers, so some are asked afresh again.
  comps.push_back(std::make_unique<Many<0>>());
  comps.push_back(std::make_unique<Many<1>>());
  comps.push_back(std::make_unique<Many<2>>());
  comps.push_back(std::make_unique<Many<3>>());
  comps.push_back(std::make_unique<Many<4>>());
  comps.push_back(std::make_unique<Many<5>>());
  comps.push_back(std::make_unique<Many<6>>());
  comps.push_back(std::make_unique<Many<7>>());
  for (int round = 0; round < 3; ++round)
    for (const auto& owned : comps) {
      Component* c = owned.get();
      EXPECT_EQ(ComponentCast<Plain>(c), dynamic_cast<Plain*>(c));
      EXPECT_EQ(ComponentCast<Derived>(c), dynamic_cast<Derived*>(c));
      EXPECT_EQ(ComponentCast<Listener>(c), dynamic_cast<Listener*>(c));
      EXPECT_EQ(ComponentCast<Many<3>>(c), dynamic_cast<Many<3>*>(c));
      const Component* constant = c;
      EXPECT_EQ(ComponentCast<const Listener>(constant), dynamic_cast<const Listener*>(constant));
    }
  auto* both = static_cast<Both*>(comps[2].get());
  Listener* l = ComponentCast<Listener>(comps[2].get());
  ASSERT_NE(l, nullptr);
  EXPECT_NE(static_cast<void*>(l), static_cast<void*>(comps[2].get()));
  l->heard = 3;
  EXPECT_EQ(both->heard, 3);
  EXPECT_EQ(ComponentCast<Plain>(static_cast<Component*>(nullptr)), nullptr);
}

TEST(ComponentCastTest, GetComponentFindsBasesAndSecondBases) {
  Runtime rt;
  GameObject* go = GameObject::Create("holder");
  auto* both = go->AddComponent<Both>();
  auto* derived = go->AddComponent<Derived>();
  EXPECT_EQ(go->GetComponent<Listener>(), static_cast<Listener*>(both));
  EXPECT_EQ(go->GetComponent<Plain>(), derived);
  EXPECT_EQ(go->GetComponent<Many<0>>(), nullptr);
}

struct Counter : RuntimeService {
  int value = 0;
};
struct Other : RuntimeService {};

TEST(RuntimeServiceTest, SlotsGiveEachRuntimeItsOwnService) {
  Counter* first = nullptr;
  {
    Runtime rt;
    EXPECT_EQ(rt.FindService<Counter>(), nullptr);
    first = &rt.Service<Counter>();
    first->value = 7;
    EXPECT_EQ(&rt.Service<Counter>(), first);
    EXPECT_EQ(rt.FindService<Counter>(), first);
    EXPECT_NE(static_cast<RuntimeService*>(&rt.Service<Other>()), static_cast<RuntimeService*>(first));
  }
  Runtime next;
  EXPECT_EQ(next.FindService<Counter>(), nullptr);  // the last runtime's service went with it
  EXPECT_EQ(next.Service<Counter>().value, 0);
}

}  // namespace
