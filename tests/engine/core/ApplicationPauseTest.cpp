// Application pause: moving to the background and back reaches every active, enabled
// component of both the persistent and the active scene, once per change of state.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct PauseListener : Component {
  std::vector<bool> calls;
  void OnApplicationPause(bool pause) override { calls.push_back(pause); }
};

TEST(ApplicationPause, ReachesLiveComponentsOncePerChange) {
  Runtime rt;
  auto* scene = GameObject::Create("InScene")->AddComponent<PauseListener>();
  GameObject* kept = GameObject::Create("Kept");
  auto* persistent = GameObject::Create("Child", kept->transform())->AddComponent<PauseListener>();
  GameObject::DontDestroyOnLoad(kept);
  auto* disabled = GameObject::Create("Disabled")->AddComponent<PauseListener>();
  disabled->SetEnabled(false);
  GameObject* inactive = GameObject::Create("Inactive");
  auto* asleep = inactive->AddComponent<PauseListener>();
  inactive->SetActive(false);

  rt.SetApplicationPaused(true);
  rt.SetApplicationPaused(true);  // a minimise after the phone's "background" event
  rt.SetApplicationPaused(false);
  EXPECT_EQ(scene->calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(persistent->calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(disabled->calls.empty());
  EXPECT_TRUE(asleep->calls.empty());
  EXPECT_FALSE(rt.applicationPaused());
}

}  // namespace
