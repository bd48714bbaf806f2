// The consent panel: shown by its loading task over a scene change, it stores the answer
// "GDPR_STATE" 0 on accept (a tap or Enter) and finishes the task once; its two links open
// the configured addresses, and an address that is not a web address is never opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/AdsManager.h"
#include "game/shell/GDPRLoadingTask.h"
#include "game/shell/GDPRPanel.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testutil::Stepped;

Vector2 ScreenPointOf(Component* c) {
  const Vector3 w = static_cast<RectTransform*>(c->transform())->worldCenter();
  return {w.x, float(Screen::height()) - w.y};
}

// A data directory that outlives the runtime (which writes the settings as it shuts down).
struct TempDir {
  fs::path path = fs::temp_directory_path() / ("pogo_consent_" + std::to_string(::getpid()));
  TempDir() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

class Consent : public ::testing::Test {
 protected:
  Consent() : rt(Stepped()) {
    StoredSettings::Load(dir.path.string());
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    SceneManager::ClearRegistry();
    SceneManager::Register("Init", [] {});
    SceneManager::Register("Game", [] {});
    SceneManager::LoadScene("Init");
    rt.Frame();
    GDPRPanel::RegisterTemplate();
    AdsManager::gdprPrefab = "GDPRPanel";
    task = std::make_shared<GDPRLoadingTask>();
    task->OnTaskCompleted.AddListener([this] { ++completions; });
  }
  ~Consent() override {
    SetUrlOpener(nullptr);
    AdsManager::gdprPrefab.clear();
    SceneManager::ClearRegistry();
    StoredSettings::DeleteAll();
  }

  // The loading flow's turn for the task, then the game scene loads under the panel.
  GDPRPanel* ShowOverASceneLoad() {
    task->Activate();
    GDPRPanel* panel = task->gdprPanel;
    if (!panel) return nullptr;
    panel->termsOfUseLink = "https://example.com/terms";
    panel->privacyLink = "https://example.com/privacy";
    SceneManager::LoadScene("Game");
    rt.RunFrames(3);
    return panel;
  }

  TempDir dir;
  Runtime rt;
  std::shared_ptr<GDPRLoadingTask> task;
  std::vector<std::string> opened;
  int completions = 0;
};

TEST_F(Consent, AcceptStoresPersonalisedAdsAndFinishesTheTaskOnce) {
  for (bool byEnter : {false, true}) {
    SCOPED_TRACE(byEnter ? "Enter" : "tap");
    StoredSettings::DeleteAll();
    completions = 0;
    task = std::make_shared<GDPRLoadingTask>();
    task->OnTaskCompleted.AddListener([this] { ++completions; });
    GDPRPanel* panel = ShowOverASceneLoad();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShown()) << "the panel stays through the scene load";
    EXPECT_FALSE(AdsManager::IsGDPRStateExist());
    EXPECT_EQ(completions, 0);

    // A double tap, or Enter pressed with a tap: one answer.
    if (byEnter) Input::FeedKeyDown(Key::Enter);
    else Input::FeedTap(ScreenPointOf(panel->acceptButton.Get()));
    Input::FeedTap(ScreenPointOf(panel->acceptButton.Get()));
    rt.RunFrames(2);
    EXPECT_FALSE(panel->IsShown());
    ASSERT_TRUE(AdsManager::IsGDPRStateExist());
    EXPECT_EQ(StoredSettings::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
    EXPECT_FALSE(AdsManager::GetGDPRState());
    EXPECT_TRUE(task->IsFinished());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(opened.empty());
    // A late second answer changes neither the stored choice nor the finished task.
    panel->SetGDPRStateButton(true);
    EXPECT_EQ(StoredSettings::GetInt(AdsManager::GDPR_PREF_NAME, -1), 0);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(Consent, LinksOpenTheConfiguredAddressesAndLeaveTheQuestionOpen) {
  GDPRPanel* panel = ShowOverASceneLoad();
  ASSERT_NE(panel, nullptr);
  Input::FeedTap(ScreenPointOf(panel->termsOfUseObject.Get()));
  rt.Frame();
  Input::FeedTap(ScreenPointOf(panel->privacyPolicyObject.Get()));
  rt.Frame();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/terms", "https://example.com/privacy"}));
  EXPECT_TRUE(panel->IsShown());
  EXPECT_FALSE(task->IsFinished());
  EXPECT_FALSE(AdsManager::IsGDPRStateExist());

  // A settings value that is not a web address is refused, not handed to the system.
  LogCapture log;
  panel->privacyLink = "file:///etc/passwd";
  panel->OpenPrivacyPolicy();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UrlOpener]: refused to open"));
}

// On a wide phone the canvas is short: the whole window still shows, accept button and all.
TEST_F(Consent, TheWindowFitsAWidePhone) {
  Screen::SetSize(2400, 1080);
  GDPRPanel* panel = ShowOverASceneLoad();
  ASSERT_NE(panel, nullptr);
  const Rect r = panel->window.Get()->worldRect();
  EXPECT_GE(r.yMin(), 0);
  EXPECT_LE(r.yMax(), 1080);
  EXPECT_GT(r.height, 1080 * 0.8f);
  Input::FeedTap(ScreenPointOf(panel->acceptButton.Get()));
  rt.Frame();
  EXPECT_TRUE(task->IsFinished());
  Screen::SetSize(1280, 720);
}

}  // namespace
