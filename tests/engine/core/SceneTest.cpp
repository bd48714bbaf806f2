// Scenes: single-mode loads, asynchronous loads and objects kept across loads.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "tests/engine/core/Recorder.h"

using namespace engine;
using testutil::Journal;
using testutil::Only;
using testutil::Recorder;

namespace {

struct Ticker : Component {
  int* ticks = nullptr;
  Routine Tick() {
    for (;;) {
      ++*ticks;
      co_await NextFrame();
    }
  }
};

struct SceneTest : ::testing::Test {
  SceneTest() {
    SceneManager::ClearRegistry();
    SceneManager::Register("Boot", [this] {
      GameObject::Create("boot")->AddComponent<Recorder>(&j, "boot");
    });
    SceneManager::Register("Game", [this] {
      ++gameBuilds;
      GameObject::Create("level")->AddComponent<Recorder>(&j, "level");
    });
  }
  ~SceneTest() override { SceneManager::ClearRegistry(); }
  Journal j;  // declared first: the runtime's teardown still writes to it
  Runtime rt;
  int gameBuilds = 0;
};

TEST_F(SceneTest, ReloadRebuildsTheSceneAndKeepsPersistentObjectsWithTheirRoutines) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
  SceneManager::LoadScene("Game");
  EXPECT_EQ(gameBuilds, 0);  // at the end of the frame
  rt.Frame();
  EXPECT_EQ(gameBuilds, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
  EXPECT_EQ(Only(j, "level"), (Journal{"Awake", "OnEnable"}));  // Start comes next frame

  int ticks = 0;
  GameObject* keeper = GameObject::Create("keeper");
  auto* t = keeper->AddComponent<Ticker>();
  t->ticks = &ticks;
  t->StartRoutine(t->Tick());
  GameObject::DontDestroyOnLoad(keeper);
  Handle<GameObject> oldLevel(GameObject::Find("level"));
  rt.RunFrames(2);
  ASSERT_TRUE(oldLevel);

  j.clear();
  SceneManager::LoadScene(1);  // reload by index
  rt.Frame();
  EXPECT_FALSE(oldLevel);
  EXPECT_EQ(gameBuilds, 2);
  EXPECT_EQ(Only(j, "level"), (Journal{"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy", "Awake",
                                       "OnEnable"}));
  EXPECT_NE(GameObject::Find("level"), nullptr);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  int before = ticks;
  rt.RunFrames(3);
  EXPECT_EQ(ticks, before + 3);
  EXPECT_EQ(SceneManager::sceneCount(), 2);
  EXPECT_NEAR(Time::timeSinceLevelLoad(), 3.0 / 60.0, 1e-6);
}

// A reload closes the gaps the old scene leaves in the update lists before the new scene
// joins them: a kept component still runs once per frame ahead of the new scene's, and
// disabling it afterwards takes out just it (its place in the lists moved with the gaps).
TEST_F(SceneTest, KeptComponentsRunOnceInOrderAfterReloadsAndLeaveCleanly) {
  SceneManager::LoadScene("Game");
  rt.Frame();
  GameObject* keeper = GameObject::Create("keeper");
  auto* kept = keeper->AddComponent<Recorder>(&j, "kept");
  GameObject::DontDestroyOnLoad(keeper);
  for (int reload = 0; reload < 3; ++reload) {
    SceneManager::LoadScene("Game");
    rt.RunFrames(2);
  }
  auto updates = [&] {
    Journal u;
    for (const auto& e : j)
      if (e.size() > 7 && e.compare(e.size() - 7, 7, ".Update") == 0) u.push_back(e);
    return u;
  };
  j.clear();
  rt.Frame();
  EXPECT_EQ(updates(), (Journal{"kept.Update", "level.Update"}));
  kept->SetEnabled(false);
  j.clear();
  rt.Frame();
  EXPECT_EQ(updates(), (Journal{"level.Update"}));
  kept->SetEnabled(true);
  j.clear();
  rt.Frame();
  EXPECT_EQ(updates(), (Journal{"level.Update", "kept.Update"}));
}

TEST_F(SceneTest, AsyncLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
  auto op = SceneManager::LoadSceneAsync("Game");
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  bool completed = false;
  op->completed = [&] { completed = true; };
  float last = -1;
  for (int i = 0; i < 10; ++i) {
    rt.Frame();
    EXPECT_GE(op->progress, last);
    last = op->progress;
  }
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(gameBuilds, 0);
  op->allowSceneActivation = true;
  rt.Frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_EQ(gameBuilds, 1);
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALoggedError) {
  LogCapture log;
  SceneManager::LoadScene("Nowhere");
  SceneManager::LoadScene(7);
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  rt.Frame();
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), -1);
}

}  // namespace

TEST_F(SceneTest, StartUpLoadsBuildAtOnceFollowingHandOversButLeaveAsyncLoadsToTheFrames) {
  // A start-up scene that hands straight over: both build before any frame, so the
  // first frame already has the second scene.
  SceneManager::Register("Handover", [this] {
    GameObject::Create("handover");
    SceneManager::LoadScene("Game");
  });
  SceneManager::LoadScene("Handover");
  rt.LoadPendingScenesNow();
  EXPECT_EQ(gameBuilds, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");
  EXPECT_EQ(GameObject::Find("handover"), nullptr);
  EXPECT_EQ(Only(j, "level"), (Journal{"Awake", "OnEnable"}));
  rt.Frame();
  EXPECT_EQ(Only(j, "level"), (Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
  EXPECT_EQ(gameBuilds, 1);

  // An asynchronous load keeps its frames of progress.
  auto op = SceneManager::LoadSceneAsync("Boot");
  rt.LoadPendingScenesNow();
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Game");

  // A scene that asks for itself at once stops after a few builds instead of hanging.
  int selfBuilds = 0;
  SceneManager::Register("Again", [&selfBuilds] {
    ++selfBuilds;
    SceneManager::LoadScene("Again");
  });
  rt.RunFrames(5);  // the async load completes first
  SceneManager::LoadScene("Again");
  rt.LoadPendingScenesNow();
  EXPECT_EQ(selfBuilds, 8);
}
