// Object model: lifecycle order, activation, deferred destruction, handles, transforms.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using testutil::Journal;
using testutil::Only;
using testutil::Recorder;

namespace {

// Google Test builds a new fixture for each test, so each begins with an empty journal and a
// runtime whose next Frame() is frame 1. The expected fixed steps depend on that count.
struct ObjectModelTest : ::testing::Test {
  Journal j;  // declared first: the runtime's teardown still writes to it
  Runtime rt;
};

// A frame at 1/60 s runs no fixed step on the first frame; 0.02 s steps come later.
TEST_F(ObjectModelTest, LifecycleOrderAcrossFramesWithObjectsMadeInStartAndDestroyedInUpdate) {
  GameObject* a = GameObject::Create("a");
  auto* ra = a->AddComponent<Recorder>(&j, "a");
  EXPECT_EQ(Only(j, "a"), (Journal{"Awake", "OnEnable"}));  // immediate outside a build

  GameObject* made = nullptr;
  // Start has not run yet, so the hook can still be set after AddComponent. b is made outside a
  // build and wakes at once, inside a's Start.
  ra->onStart = [&] {
    made = GameObject::Create("b");
    made->AddComponent<Recorder>(&j, "b");
  };
  int updates = 0;
  // The second Update comes in frame 2. Destroy only marks a there, which is why its LateUpdate
  // still follows before OnDisable and OnDestroy.
  ra->onUpdate = [&] {
    if (++updates == 2) GameObject::Destroy(a);
  };

  rt.Frame();  // frame 1: a starts (and makes b, which starts in the same pass), updates
  EXPECT_EQ(Only(j, "a"), (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
  EXPECT_EQ(Only(j, "b"), (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));

  j.clear();
  // Time is 2/60 = 0.033 s, past the step at 0.02 but short of the one at 0.04, so FixedUpdate
  // runs once, ahead of Update.
  rt.Frame();  // frame 2 (t = 0.033): one fixed step; a is destroyed at the end of the frame
  EXPECT_EQ(Only(j, "a"),
            (Journal{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));

  j.clear();
  rt.Frame();
  EXPECT_TRUE(Only(j, "a").empty());
  EXPECT_FALSE(Only(j, "b").empty());
}

TEST_F(ObjectModelTest, ComponentsBuiltInsideATemplateWakeAfterTheBuilderSetTheirFields) {
  Templates::Register("pair", [&](Transform* parent) {
    GameObject* root = GameObject::Create("root", parent);
    auto* r = root->AddComponent<Recorder>(&j, "unset");
    r->label = "root";  // a field set after AddComponent is visible in Awake
    GameObject* child = GameObject::Create("child", root->transform());
    child->AddComponent<Recorder>(&j, "child");
    // Nothing may wake while the builder runs; the calls are held back until it has returned. That
    // is how the label set above reaches Awake in place of "unset".
    EXPECT_TRUE(j.empty());
    return root;
  });
  GameObject* root = Instantiate(Templates::Get("pair"));
  ASSERT_NE(root, nullptr);
  // Parents wake before children, and an object gets both Awake and OnEnable before the next one
  // begins.
  EXPECT_EQ(j, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
  EXPECT_EQ(root->transform()->Find("child")->gameObject()->name, "child");

  // The capture must exist before the failing call, or the error would be logged unseen.
  LogCapture log;
  EXPECT_EQ(Instantiate(Templates::Get("nope")), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no template named 'nope'"));
}

// Copies of a template share its builder (and what the builder captured); an empty
// function makes an empty template.
TEST_F(ObjectModelTest, TemplateCopiesShareOneBuilder) {
  auto made = std::make_shared<int>(0);
  Template original{"counted", [made](Transform* parent) {
                      ++*made;
                      return GameObject::Create("counted", parent);
                    }};
  // The count is taken once the original holds its capture. Copying the builder itself would copy
  // the shared_ptr and raise the count by one per template, from n to n + 5.
  const long captured = made.use_count();
  std::vector<Template> copies(5, original);
  EXPECT_EQ(made.use_count(), captured);  // the copies did not copy the capture
  for (const Template& t : copies) ASSERT_NE(Instantiate(t), nullptr);
  EXPECT_EQ(*made, 5);
  const Template emptyFunction{"none", std::function<GameObject*(Transform*)>()};
  const Template none{"none", nullptr};
  EXPECT_FALSE(emptyFunction);
  EXPECT_FALSE(none);
}

TEST_F(ObjectModelTest, ActivationPropagatesToChildrenAndTheirCallbacks) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  GameObject* grand = GameObject::Create("g", child->transform());
  auto* rc = child->AddComponent<Recorder>(&j, "c");
  grand->AddComponent<Recorder>(&j, "g");
  rt.Frame();
  j.clear();

  // Only the parent's own flag changes: grand keeps activeSelf but is inactive through its
  // ancestor. The calls go from the top down.
  parent->SetActive(false);
  EXPECT_FALSE(grand->activeInHierarchy());
  EXPECT_TRUE(grand->activeSelf());
  EXPECT_EQ(j, (Journal{"c.OnDisable", "g.OnDisable"}));
  rt.Frame();
  EXPECT_EQ(j.size(), 2u);  // no updates while inactive

  j.clear();
  // With child's own flag off, switching the parent back on reaches neither child nor grand. Both
  // are enabled once child is switched on too.
  child->SetActive(false);  // inactive child of an inactive parent: no calls
  parent->SetActive(true);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(grand->activeInHierarchy());
  child->SetActive(true);
  EXPECT_EQ(j, (Journal{"c.OnEnable", "g.OnEnable"}));

  j.clear();
  // Disabling a component is narrower than deactivating its object: c's recorder falls silent
  // while g, on a child object, keeps updating.
  rc->SetEnabled(false);
  rt.Frame();
  EXPECT_EQ(Only(j, "c"), (Journal{"OnDisable"}));
  EXPECT_FALSE(Only(j, "g").empty());
}

TEST_F(ObjectModelTest, ObjectCreatedInactiveWakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c", parent->transform());
  child->AddComponent<Recorder>(&j, "c");
  // child's own flag is on, but its parent is off, so even Awake waits. This call uses up frame 1,
  // which puts the first fixed step in the next one.
  rt.Frame();
  EXPECT_TRUE(j.empty());
  parent->SetActive(true);
  rt.Frame();  // frame 2 has a fixed step: Start comes before it
  EXPECT_EQ(Only(j, "c"),
            (Journal{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(ObjectModelTest, HandlesReadEmptyOnlyAfterTheDeferredDestroy) {
  GameObject* go = GameObject::Create("x");
  auto* rec = go->AddComponent<Recorder>(&j, "x");
  Handle<GameObject> hgo(go);
  Handle<Recorder> hrec(rec);
  // A handle to a derived type converts to one for its base, and both go empty when the component
  // is destroyed.
  Handle<Component> hbase = hrec;
  GameObject::Destroy(go);
  EXPECT_TRUE(hgo);  // still there until the end of the frame
  EXPECT_TRUE(go->IsDestroying());
  // After this frame the raw pointers go and rec dangle; only the handles may be asked.
  rt.Frame();
  EXPECT_FALSE(hgo);
  EXPECT_FALSE(hrec);
  EXPECT_FALSE(hbase);
  EXPECT_EQ(hrec.Get(), nullptr);

  GameObject* other = GameObject::Create("y");
  auto* r2 = other->AddComponent<Recorder>(&j, "y");
  Handle<Recorder> h2(r2);
  // This destroys just the component; the object stays and can still be searched.
  GameObject::Destroy(r2);
  rt.Frame();
  EXPECT_FALSE(h2);
  EXPECT_EQ(other->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Only(j, "y").back(), "OnDestroy");
}

TEST_F(ObjectModelTest, GetComponentSearchesChildrenAndParents) {
  GameObject* root = GameObject::Create("root");
  GameObject* mid = GameObject::Create("mid", root->transform());
  GameObject* leaf = GameObject::Create("leaf", mid->transform());
  auto* r = mid->AddComponent<Recorder>(&j, "m");
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  // The search goes down from leaf, so the recorder on mid above it is not found.
  EXPECT_EQ(leaf->GetComponentInChildren<Recorder>(), nullptr);
  mid->SetActive(false);
  // Inactive objects are skipped unless true is passed, as in the next check.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
}

// An absolute tolerance per axis, since rotations leave small float errors that an exact
// comparison would reject.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(ObjectModelTest, ReparentingKeepsOrResetsTheWorldPose) {
  GameObject* parent = GameObject::Create("p");
  parent->transform()->SetPosition({10, 5, 0});
  parent->transform()->SetEulerAngles({0, 0, 90});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({1, 0, 0});

  a->transform()->SetParent(parent->transform(), true);
  ExpectNear(a->transform()->position(), {1, 0, 0});
  ExpectNear(a->transform()->lossyScale(), {1, 1, 1});
  // The offset from the parent is (-9, -5); turned back by 90° it is (-5, 9), and divided by the
  // scale 2 it is (-2.5, 4.5).
  ExpectNear(a->transform()->localPosition(), {-2.5f, 4.5f, 0});

  GameObject* b = GameObject::Create("b");
  b->transform()->SetLocalPosition({1, 0, 0});
  b->transform()->SetParent(parent->transform(), false);
  ExpectNear(b->transform()->position(), {10, 7, 0});  // (1,0) rotated 90°, scaled 2

  parent->transform()->SetPosition({0, 0, 0});
  ExpectNear(a->transform()->position(), {-9, -5, 0});  // children follow the parent
  // a and b stopped being roots when they got a parent, which leaves p alone.
  EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 1);
}

TEST(MathTest, EulerAnglesRoundTripAndRotateAsExpected) {
  const Vector3 cases[] = {{0, 0, 90}, {30, 0, 0}, {0, 45, 0}, {10, 20, 30}, {0, 0, 270}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    Quaternion q2 = Quaternion::Euler(back);
    // q and -q are the same rotation, and the angles may come back as different numbers, so the
    // quaternions are compared by the absolute value of their dot product.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(q, q2)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  ExpectNear((m.inverse() * m).MultiplyPoint({5, 6, 7}), {5, 6, 7});
}

}  // namespace

namespace {
TEST(MathTest, LookRotationPointsForwardAlongTheDirection) {
  // The directions are not all unit length, hence normalized() below. {0, 1, 0.001} is nearly
  // parallel to up, where the sideways axis almost vanishes.
  const Vector3 dirs[] = {{1, 0, 0}, {-5, 1, 0}, {0, 0, 1}, {0, 1, 0.001f}, {-1, -2, 3}};
  for (Vector3 d : dirs) {
    Quaternion q = Quaternion::LookRotation(d);
    ExpectNear(q * Vector3::forward(), d.normalized());
  }
  // Looking along a level direction must add no roll, so up stays up.
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::up(), Vector3::up());
}
}  // namespace
