// The loading flow and the message panel: the loading screen's 2-second minimum and its
// wait for the game scene's ready-to-hide, tasks run one at a time, the missing-scene error, the screen's fade and self-destruction, and the message
// panel's timings and tap-to-dismiss.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/framework/Tween.h"
#include "game/ui/FloatingMessage.h"
#include "game/ui/GameLoading.h"
#include "game/ui/LoadingGraphics.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

using testutil::Stepped;

// A runtime with the tween engine on a persistent object, and two scenes: a start-up
// scene and the one after it, whose build is noted.
class LoadingFlow : public ::testing::Test {
 protected:
  LoadingFlow() : rt(Stepped()) {
    GameLoading::Reset();
    SceneManager::ClearRegistry();
    SceneManager::Register("Start", [] {});
    SceneManager::Register("Next", [this] { nextBuiltAt = Time::realtimeSinceStartup(); });
    SceneManager::LoadScene("Start");
    rt.Frame();
    GameObject* host = GameObject::Create("Initialiser");
    GameObject::DontDestroyOnLoad(host);
    host->AddComponent<Tween>();
    Tween::Init(300, 30, 0, false);
    GameLoading::OnLoadingFinished.AddListener([this] { finishedAt = Time::realtimeSinceStartup(); });
  }
  ~LoadingFlow() override {
    GameLoading::Reset();
    SceneManager::ClearRegistry();
  }

  // Runs frames until the predicate holds or `seconds` of clock time have passed.
  template <class P> void RunUntil(P done, double seconds) {
    const double end = Time::realtimeSinceStartup() + seconds;
    while (!done() && Time::realtimeSinceStartup() < end) rt.Frame();
  }

  Runtime rt;
  double nextBuiltAt = -1;
  double finishedAt = -1;
};

// A task that finishes when told to, noting when it was activated.
struct ManualTask : LoadingTask {
  std::vector<std::string>* journal;
  std::string name;
  ManualTask(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
  void Activate() override { journal->push_back(name + " activated"); }
};

TEST_F(LoadingFlow, StaysAtLeastTwoSecondsThenUntilTheGameSceneIsReady) {
  const double start = Time::realtimeSinceStartup();
  GameLoading::LoadGameScene(nullptr);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::LoadingScene);  // no tasks
  RunUntil([&] { return nextBuiltAt >= 0; }, 5);
  // The scene load itself is quick: it is built well before the minimum has passed.
  ASSERT_GE(nextBuiltAt, 0);
  EXPECT_LT(nextBuiltAt - start, 0.5);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");

  RunUntil([] { return GameLoading::stage() == GameLoading::Stage::WaitingForReady; }, 5);
  EXPECT_GE(Time::realtimeSinceStartup() - start, GameLoading::MINIMUM_LOADING_TIME - 1e-9);
  EXPECT_LT(Time::realtimeSinceStartup() - start, GameLoading::MINIMUM_LOADING_TIME + 2 * kFrame);
  EXPECT_FLOAT_EQ(GameLoading::DisplayProgress(), 1);

  // Not ready: the screen stays, however long it takes.
  rt.RunFrames(300);
  EXPECT_LT(finishedAt, 0);
  GameLoading::MarkAsReadyToHide();
  rt.RunFrames(2);
  EXPECT_GE(finishedAt, 0);
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::Finished);
}

TEST_F(LoadingFlow, ReadyBeforeTheMinimumStillWaitsForIt) {
  const double start = Time::realtimeSinceStartup();
  GameLoading::LoadGameScene(nullptr);
  RunUntil([&] { return nextBuiltAt >= 0; }, 5);
  GameLoading::MarkAsReadyToHide();  // as the game scene does when it starts
  RunUntil([&] { return finishedAt >= 0; }, 5);
  EXPECT_GE(finishedAt - start, GameLoading::MINIMUM_LOADING_TIME - 1e-9);
  EXPECT_LT(finishedAt - start, GameLoading::MINIMUM_LOADING_TIME + 3 * kFrame);
}

TEST_F(LoadingFlow, TasksRunOneAfterAnotherBeforeTheScene) {
  std::vector<std::string> journal;
  auto first = std::make_shared<ManualTask>(&journal, "first");
  auto second = std::make_shared<ManualTask>(&journal, "second");
  GameLoading::AddTask(first);
  GameLoading::AddTask(second);
  GameLoading::LoadGameScene(nullptr);
  rt.RunFrames(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"first activated"}));  // once, and alone
  EXPECT_EQ(GameLoading::stage(), GameLoading::Stage::RunningTasks);
  first->CompleteTask();
  rt.RunFrames(10);
  EXPECT_EQ(journal, (std::vector<std::string>{"first activated", "second activated"}));
  EXPECT_LT(nextBuiltAt, 0);
  second->CompleteTask();
  RunUntil([&] { return nextBuiltAt >= 0; }, 1);
  EXPECT_GE(nextBuiltAt, 0);
}

TEST_F(LoadingFlow, SimpleLoadRunsTheTasksAndLoadsNothing) {
  std::vector<std::string> journal;
  auto task = std::make_shared<ManualTask>(&journal, "only");
  GameLoading::AddTask(task);
  bool called = false;
  GameLoading::SimpleLoad([&] { called = true; });
  rt.RunFrames(3);
  task->CompleteTask();
  rt.RunFrames(2);
  EXPECT_TRUE(called);
  EXPECT_GE(finishedAt, 0);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Start");
}

TEST_F(LoadingFlow, AMissingNextSceneIsLoggedAndTheScreenStays) {
  SceneManager::ClearRegistry();
  SceneManager::Register("Start", [] {});
  LogCapture log;
  GameLoading::LoadGameScene(nullptr);
  rt.RunFrames(200);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Loading]: First scene is missing!"));
  GameLoading::MarkAsReadyToHide();
  rt.RunFrames(5);
  EXPECT_GE(finishedAt, 0);  // the flow went on after the error
}

TEST_F(LoadingFlow, TheLoadingScreenFadesInSixTenthsOfASecondAndGoes) {
  LoadingGraphics* screen = LoadingGraphics::Build();
  Handle<GameObject> go(screen->gameObject());
  GameLoading::SetLoadingMessage("Warming up");
  EXPECT_EQ(screen->loadingText->text(), "Warming up");
  GameLoading::LoadGameScene(nullptr);
  RunUntil([&] { return nextBuiltAt >= 0; }, 5);
  ASSERT_TRUE(go.Get());  // survives the scene change
  EXPECT_TRUE(screen->logoDunmor->gameObject()->activeSelf());
  GameLoading::MarkAsReadyToHide();
  RunUntil([&] { return finishedAt >= 0; }, 5);
  ASSERT_TRUE(go.Get());
  EXPECT_TRUE(screen->fading());
  rt.RunFrames(int(0.5 / kFrame));
  ASSERT_TRUE(go.Get());
  EXPECT_GT(screen->backgroundImage->color.a, 0);
  EXPECT_LT(screen->backgroundImage->color.a, 0.5f);
  rt.RunFrames(int(0.15 / kFrame));
  EXPECT_FALSE(go.Get());
  EXPECT_EQ(LoadingGraphics::instance, nullptr);
}

// --- message panel ---------------------------------------------------------------------------

class MessagePanel : public ::testing::Test {
 protected:
  MessagePanel() : rt(Stepped()) {
    GameObject* host = GameObject::Create("Initialiser");
    host->AddComponent<Tween>();
    Tween::Init(300, 30, 0, false);
    FloatingMessage::RegisterTemplate();
    GameObject* canvas = Instantiate(Templates::Get("FloatingMessageCanvas"), host->transform());
    panel = canvas->GetComponent<FloatingMessage>();
    panel->Init();
  }

  // Seconds (in frames) until the panel hides.
  double SecondsUntilHidden() {
    const double start = Time::realtimeSinceStartup();
    for (int i = 0; i < 1200 && panel->IsShown(); ++i) rt.Frame();
    return Time::realtimeSinceStartup() - start;
  }

  Runtime rt;
  FloatingMessage* panel = nullptr;
};

TEST_F(MessagePanel, StaysOneAndAHalfTimesTheMultiplierThenFadesOverHalf) {
  LogCapture log;
  FloatingMessage::ShowMessage("No connection", 2);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Floating Message]: No connection"));
  EXPECT_TRUE(panel->IsShown());
  rt.RunFrames(int(2.9 / kFrame));
  EXPECT_TRUE(panel->IsShown());
  EXPECT_FLOAT_EQ(panel->windowCanvasGroup->alpha, 1);  // up 3 seconds at full opacity
  rt.RunFrames(int(0.6 / kFrame));
  EXPECT_TRUE(panel->IsShown());
  EXPECT_LT(panel->windowCanvasGroup->alpha, 1);
  EXPECT_GT(panel->windowCanvasGroup->alpha, 0);
  const double rest = SecondsUntilHidden();
  EXPECT_NEAR(3.5 + rest, 4.0, 3 * kFrame);  // the fade takes 1 second
  // The panel was fitted to the text.
  EXPECT_GT(panel->windowRectTransform->sizeDelta().x, panel->panelPadding.x * 2);
}

TEST_F(MessagePanel, ATapFadesItAtOnceInThreeTenths) {
  FloatingMessage::ShowMessage("Tap me", 2);
  rt.RunFrames(10);
  panel->panelImage->gameObject()->GetComponent<Button>()->Press();
  EXPECT_NEAR(SecondsUntilHidden(), FloatingMessage::kTapFadeTime, 2 * kFrame);
}

TEST_F(MessagePanel, ANewMessageRestartsTheTimings) {
  FloatingMessage::ShowMessage("first", 1);
  rt.RunFrames(int(1.4 / kFrame));
  FloatingMessage::ShowMessage("second", 1);
  EXPECT_EQ(panel->floatingText->text(), "second");
  EXPECT_NEAR(SecondsUntilHidden(), 2.0, 3 * kFrame);
}

TEST(MessagePanelMissing, ARequestBeforeTheModuleLogsAndShowsNothing) {
  Runtime rt(Stepped());
  LogCapture log;
  FloatingMessage::ShowMessage("hello", 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Floating Message]: ShowMessage() method has called, but module isn't "
                           "initialized! Add Floating Message module to Project Init Settings."));
}

}  // namespace
