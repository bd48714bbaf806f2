// The two backend managers: each starts the installed backend service with polling and
// automatic location on and logs its answer, success as information, failure as an error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/BackendService.h"
#include "game/run/BackendManager.h"
#include "game/run/GameManager.h"
#include "tests/support/TestBackendService.h"

using engine::LogLevel;

namespace {

// Pairs a label for failure traces with a call that starts the backend through one manager, so a
// single loop can put both managers through the same cases.
struct Manager {
  const char* name;
  std::function<bool()> initialize;
};

struct BackendManagerTest : ::testing::Test {
  engine::Runtime rt;
  // Relies on `rt` being declared above: members are initialised in declaration order, so the
  // runtime exists before these objects are created.
  GameManager* gameManager = engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
  BackendManager* backendManager = engine::GameObject::Create("BackendManager")->AddComponent<BackendManager>();
  // The lambdas capture `this` and read the manager pointers only when called.
  Manager managers[2] = {{"GameManager", [this] { return gameManager->InitializeBackend(); }},
                         {"BackendManager", [this] { return backendManager->InitializeBackend(); }}};
  // Clears whatever service a test left installed, so the next test doesn't inherit it.
  ~BackendManagerTest() override { engine::backend_service::Install(nullptr); }
};

TEST_F(BackendManagerTest, EachManagerLogsTheServicesAnswerAtItsLevelAndPassesTheOptions) {
  struct Case {
    bool fail;
    LogLevel level;
    const char* line;
  } cases[] = {
      {false, LogLevel::Info, "초기화 성공 : statusCode: 200, message: test backend ready"},
      {true, LogLevel::Error, "초기화 실패 : statusCode: 503, message: test backend unreachable"},
  };
  for (const Manager& m : managers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + (c.fail ? ", failing" : ", succeeding"));
      // Built anew on each pass, so `calls` holds just this manager's one start; a service shared
      // across passes would break the size check below.
      TestBackendService::Installed service;
      service->fail = c.fail;
      engine::LogCapture log;
      EXPECT_EQ(m.initialize(), !c.fail);
      // An ASSERT, because indexing `lines()[0]` on an empty log would be out of bounds.
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.lines()[0].level, c.level);
      EXPECT_EQ(log.lines()[0].message, c.line);
      ASSERT_EQ(service->calls.size(), 1u);
      EXPECT_TRUE(service->calls[0].asynchronousPolling);
      EXPECT_TRUE(service->calls[0].automaticLocation);
    }
  }
}

TEST_F(BackendManagerTest, OnTheLocalServiceTheFirstStartSucceedsAndTheSecondIsLoggedAsRefused) {
  // With null installed, the local service answers, as the expected messages show.
  engine::backend_service::Install(nullptr);
  engine::LogCapture log;
  EXPECT_TRUE(gameManager->InitializeBackend());
  // A different manager makes the second call and still gets 409, so the "already initialized"
  // state belongs to the service they share, not to either manager.
  EXPECT_FALSE(backendManager->InitializeBackend());
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(log.lines()[0].message,
            "초기화 성공 : statusCode: 200, message: local backend ready (asynchronous polling on, automatic "
            "location on)");
  EXPECT_EQ(log.lines()[1].level, LogLevel::Error);
  EXPECT_EQ(log.lines()[1].message, "초기화 실패 : statusCode: 409, message: local backend is already initialized");
}

TEST_F(BackendManagerTest, OneGameManagerAtATimeAndTheNextTakesOverWhenItGoes) {
  EXPECT_EQ(GameManager::instance, gameManager);
  engine::LogCapture log;
  auto* second = engine::GameObject::Create("GameManager (2)")->AddComponent<GameManager>();
  EXPECT_TRUE(second->IsDuplicate());
  EXPECT_EQ(GameManager::instance, gameManager);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "a second GameManager was destroyed"));
  rt.Frame();
  // Only the duplicate component is gone after the frame; its GameObject can still be found, which
  // is why the result of `Find` is dereferenced directly.
  EXPECT_EQ(engine::GameObject::Find("GameManager (2)")->GetComponent<GameManager>(), nullptr);

  engine::GameObject::Destroy(gameManager->gameObject());
  rt.Frame();
  EXPECT_EQ(GameManager::instance, nullptr);
  // `instance` is null by now, so this one claims it instead of being marked a duplicate as
  // `second` was.
  auto* third = engine::GameObject::Create("GameManager (3)")->AddComponent<GameManager>();
  EXPECT_FALSE(third->IsDuplicate());
  EXPECT_EQ(GameManager::instance, third);
}

}  // namespace
