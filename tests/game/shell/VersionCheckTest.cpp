// The version check and the in-app update on the booted game: the published version read
// from either store layout and compared with the installed one (the prompt or none), the
// busy layer up only while the page is fetched (also when the scene goes mid-request),
// a check at every game-scene start, the prompt's confirm opening the store page, a failed
// request logged with no prompt; the update routine over each answer of the update
// service. Parsing and the page search are checked on their own first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UpdateService.h"
#include "engine/platform/UrlOpener.h"
#include "game/run/GameController.h"
#include "game/shell/AppInfo.h"
#include "game/shell/Initialiser.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UISystemPopup.h"
#include "tests/support/BootedGame.h"

using namespace engine;

namespace {

TEST(VersionParser, TakesThreeNumbersAndIgnoresTheRest) {
  using V = std::array<int, 3>;
  EXPECT_EQ(Initialiser::VersionParser("1.2.3"), (V{1, 2, 3}));
  EXPECT_EQ(Initialiser::VersionParser("10.0.42.7"), (V{10, 0, 42}));
  // A third dot ends the part that matters, so "beta" after it is ignored. In "1.2.3-beta" the
  // suffix belongs to the third part, which is then no number, and the whole text is refused.
  EXPECT_EQ(Initialiser::VersionParser("1.2.3.beta"), (V{1, 2, 3}));
  // Signs and a leading space are refused too, though common number parsers accept them, and so is
  // a number too large for an int.
  for (const char* bad : {"", "1.2", "1.2.", "1..3", "a.b.c", "1.2.3-beta", " 1.2.3", "1.+2.3", "1.-2.3",
                          "99999999999.0.0", "1.2.x3"})
    EXPECT_FALSE(Initialiser::VersionParser(bad).has_value()) << '"' << bad << '"';
}

TEST(PublishedVersion, FoundInEitherLayoutAndLogged) {
  struct Case {
    std::string page;
    std::string version;
    const char* logged;
    LogLevel level;
  };
  // In the second page the old heading is present but no version follows it, so the search has to
  // go on to the other layout. "1.3.0-2" is returned whole; cutting it into numbers is left to
  // VersionParser. The last page has bytes that are not valid UTF-8 and a zero byte, kept by the
  // explicit length of 10, and the search must get past them.
  const Case cases[] = {
      {R"(<div>Current Version</div><span class="htlgb"><div><span class="htlgb">1.2.4</span></div>)", "1.2.4",
       "Latest Version: 1.2.4", LogLevel::Info},
      {R"(AF_initDataCallback({data:[[["1.3.0-2"]],[[[33]]]]}); Current Version nowhere near)", "1.3.0-2",
       "Latest Version (New Layout): 1.3.0-2", LogLevel::Info},
      {"<html>no version here, just [[[\"abc\"]]</html>", "", "Version information not found.", LogLevel::Warning},
      {std::string("\xff\xfe\x00garbage", 10) + R"([[["2.0.1"]])", "2.0.1", "Latest Version (New Layout): 2.0.1",
       LogLevel::Info},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    LogCapture log;
    EXPECT_EQ(Initialiser::FindPublishedVersion(c.page), c.version);
    EXPECT_TRUE(log.Contains(c.level, c.logged));
  }
}

TEST(PublishedVersion, ALargePageWithoutAMatchEndsQuicklyAsNotFound) {
  // A 2 MiB page of headings that each start the first pattern and never finish it.
  std::string page;
  while (page.size() < (size_t(2) << 20)) page += "Current Version <b>x</b> ";
  LogCapture log;
  EXPECT_EQ(Initialiser::FindPublishedVersion(page), "");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Version information not found."));
}

// A web client whose requests wait until the test answers them.
class HeldHttp final : public HttpClient {
 public:
  // Requests are kept for the whole test and not removed when answered, so the size counts all
  // requests sent and an index picks an earlier one.
  std::vector<std::shared_ptr<HttpRequest>> requests;
  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options) override {
    requests.push_back(std::make_shared<HttpRequest>(std::move(options)));
    return requests.back();
  }
  // Completes the newest request only, and there must be one. An older request that was overtaken
  // by a restart stays unanswered.
  void Answer(HttpResult result, std::string text, std::string error = {}) {
    requests.back()->Complete(result, result == HttpResult::Success ? 200 : 0, std::move(text), std::move(error));
  }
};

class VersionCheck : public testutil::BootedGame {
 protected:
  VersionCheck() : BootedGame("pogo_version_", 3, true) {
    auto client = std::make_unique<HeldHttp>();
    // The raw pointer is taken before ownership moves to the installed client and is usable for as
    // long as that client stays installed. The member named http does not hide the namespace,
    // because a name before :: is looked up as a scope only.
    http = client.get();
    http::Install(std::move(client));
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    rt->RunFrames(2);  // the start-up scene is built at the end of the first frame
  }
  // The opener captures this fixture, so it has to be removed before the fixture goes.
  ~VersionCheck() override { SetUrlOpener(nullptr); }

  // Runs until the game scene's check has sent its `n`th request.
  void RunUntilRequest(size_t n) {
    // The limit of 900 frames turns a check that never sends its request into a failed assertion
    // instead of an endless loop.
    for (int i = 0; i < 900 && http->requests.size() < n; ++i) rt->Frame();
    ASSERT_EQ(http->requests.size(), n);
  }
  static UISystemPopup* Popup() { return UIController::GetPage<UISystemPopup>(); }
  // The page may not exist yet, so null counts as no prompt.
  static bool Prompted() { return Popup() && Popup()->IsPageDisplayed(); }
  void Restart() {
    GameController::RestartGame(true);
    rt->RunFrames(2);
  }

  HeldHttp* http = nullptr;
  std::vector<std::string> opened;
  LogCapture log;
};

TEST_F(VersionCheck, EveryGameSceneStartComparesThePublishedVersionWithTheInstalledOne) {
  struct Case {
    const char* name;
    std::string installed;
    HttpResult result;
    std::string page;  // the page, or the error of a failed request
    bool prompt;
    const char* logged;
  };
  // Each helper builds the smallest page that its layout's search still recognises.
  auto Old = [&](const char* v) { return "<div>Current Version</div><span><span>" + std::string(v) + "</span>"; };
  auto New = [](const char* v) { return "x[[[\"" + std::string(v) + "\"]],[[[30]]]]y"; };
  // The versions are compared for difference, not order: an installed 1.2.4 against a published
  // 1.2.3 prompts as well. When either side cannot be parsed there is no prompt, although the
  // published text is still logged.
  const Case cases[] = {
      {"same version", "1.2.3", HttpResult::Success, Old("1.2.3"), false, "Latest Version: 1.2.3"},
      {"newer patch", "1.2.3", HttpResult::Success, Old("1.2.4"), true, "Latest Version: 1.2.4"},
      {"newer minor", "1.2.3", HttpResult::Success, Old("1.3.0"), true, "Latest Version: 1.3.0"},
      {"fourth part ignored", "1.2.3.7", HttpResult::Success, Old("1.2.3"), false, "Latest Version: 1.2.3"},
      {"installed newer", "1.2.4", HttpResult::Success, Old("1.2.3"), true, "Latest Version: 1.2.3"},
      {"published unparsable", "1.2.3", HttpResult::Success, Old("1.2"), false, "Latest Version: 1.2"},
      {"installed unparsable", "dev", HttpResult::Success, Old("1.2.4"), false, "Latest Version: 1.2.4"},
      {"new layout only", "1.2.3", HttpResult::Success, New("1.2.5"), true, "Latest Version (New Layout): 1.2.5"},
      {"no version on the page", "1.2.3", HttpResult::Success, "<html></html>", false,
       "Version information not found."},
      {"request failed", "1.2.3", HttpResult::ConnectionError, "Could not resolve host: store", false,
       "Error: Could not resolve host: store"},
  };
  ASSERT_NE(Initialiser::instance, nullptr);
  // Counts requests over all cases, since the client keeps the old ones.
  size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (n > 0) Restart();  // each case is a new start of the game scene
    Initialiser::instance->installedVersion = c.installed;
    // The same Initialiser lives on through the restarts. Without this reset a prompt in one case
    // would leave the flag set for the next case, which may expect none.
    Initialiser::instance->IsAppUpdateVersion = false;
    RunUntilRequest(++n);
    // The busy layer holds the screen while the page is fetched.
    rt->RunFrames(3);
    EXPECT_TRUE(UIBusyOverlay::IsShown());
    EXPECT_FALSE(Prompted());
    // "Latest Version: 1.2.3" is expected in three cases, so a line left from an earlier one could
    // otherwise pass for this one.
    log.Clear();
    if (c.result == HttpResult::Success)
      http->Answer(c.result, c.page);
    else
      http->Answer(c.result, {}, c.page);
    rt->RunFrames(2);
    EXPECT_FALSE(UIBusyOverlay::IsShown());
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(Prompted(), c.prompt);
    EXPECT_EQ(Initialiser::instance->IsAppUpdateVersion, c.prompt);
    if (c.prompt) {
      ASSERT_NE(Popup()->contentText, nullptr);
      // Texts are compared through the same lookup that the game uses, so the test holds in
      // whatever language is active.
      EXPECT_EQ(Popup()->contentText->text().view(), TextUtils::GetLocalizeText("PopupMsg_NewVersion"));
      EXPECT_EQ(Popup()->confirmButtonText->text().view(), TextUtils::GetLocalizeText("PopupButton_OK"));
      EXPECT_EQ(Popup()->cancelButtonText->text().view(), TextUtils::GetLocalizeText("PopupButton_No"));
      EXPECT_TRUE(Popup()->cancelButton->gameObject()->activeSelf());
      Popup()->ClosePopup(PopupButtonType::CANCEL);  // cancel does nothing more
      rt->Frame();
      EXPECT_FALSE(Prompted());
    }
  }
  // Each prompt in the loop was cancelled, so the store must never have been opened.
  EXPECT_TRUE(opened.empty());
}

TEST_F(VersionCheck, ConfirmOpensTheStorePageThatWasRead) {
  ASSERT_NE(Initialiser::instance, nullptr);
  // Set before the request goes out, because the address is built from it. The expected URL shows
  // that "details?id=" and the package name are added directly after the final slash.
  Initialiser::instance->storeAddress = "https://store.example/apps/";
  Initialiser::instance->installedVersion = "1.0.0";
  RunUntilRequest(1);
  // A reference into the request, which stays valid because the client's list keeps the request
  // alive.
  const HttpRequestOptions& sent = http->requests[0]->options();
  EXPECT_EQ(sent.url, "https://store.example/apps/details?id=com.tarnwick.pogovale");
  EXPECT_EQ(sent.method, HttpRequestOptions::Method::Get);
  EXPECT_TRUE(sent.httpsOnly);
  // Short limits while the busy layer holds the menu, but real ones (0 ends every check at once).
  EXPECT_GT(sent.connectTimeoutMs, 0);
  EXPECT_LE(sent.connectTimeoutMs, sent.totalTimeoutMs);
  EXPECT_GT(sent.totalTimeoutMs, 0);
  EXPECT_LE(sent.totalTimeoutMs, 10000);
  http->Answer(HttpResult::Success, "<div>Current Version</div><span>2.0.0</span>");
  rt->RunFrames(2);
  ASSERT_TRUE(Prompted());
  Popup()->ClosePopup(PopupButtonType::CONFIRM);
  // No frame runs between the confirm and this check, so the store page is opened inside
  // ClosePopup itself.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "https://store.example/apps/details?id=com.tarnwick.pogovale");
}

TEST_F(VersionCheck, ASceneThatEndsMidRequestLeavesNoBusyLayerBehind) {
  RunUntilRequest(1);
  rt->RunFrames(3);
  ASSERT_TRUE(UIBusyOverlay::IsShown());
  Restart();  // the first check's owner goes while its request is out
  // The first request is never answered. Its end has to come from the abort, and taking the busy
  // layer down must not depend on a reply.
  EXPECT_TRUE(http->requests[0]->abortRequested());
  RunUntilRequest(2);
  // This answers the second request. The layer is then down only if the first check gave up its
  // hold when its scene ended.
  http->Answer(HttpResult::Success, "<html></html>");
  rt->RunFrames(2);
  EXPECT_FALSE(UIBusyOverlay::IsShown());
}

class VersionCheckOffline : public testutil::BootedGame {
 protected:
  VersionCheckOffline() : BootedGame("pogo_version_offline_", 3, true) {}
  LogCapture log;
};

TEST_F(VersionCheckOffline, ABootedGameSendsNothingAndShowsNoPrompt) {
  // As a headless run: the client installed at reset answers every request at once.
  ASSERT_TRUE(http::Current().IsOffline());
  RunSeconds(7);
  ASSERT_NE(GameController::instance, nullptr);
  // The offline client's failure takes the same path as any failed request: its error text is
  // logged after "Error: ".
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error: no network"));
  EXPECT_FALSE(UIBusyOverlay::IsShown());
  auto* popup = UIController::GetPage<UISystemPopup>();
  // Makes sure the popup page exists, so that the next check means a hidden prompt and not a
  // missing page.
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->IsPageDisplayed());
}

class InAppUpdate : public testutil::BootedGame {
 protected:
  InAppUpdate() : BootedGame("pogo_update_", 3, true) {
    auto service = std::make_unique<ScriptedUpdateService>();
    // Not owned: the installed service is reached through this pointer to script its answers.
    updates = service.get();
    update_service::Install(std::move(service));
    RunSeconds(3);  // the start-up object is up
  }
  void Start() {
    log.Clear();
    Initialiser::instance->StartRoutine(Initialiser::instance->CheckForUpdate());
    // The flag is already set when StartRoutine returns, so the first part of the routine runs at
    // once and not in the next frame.
    EXPECT_TRUE(Initialiser::instance->isAppUpdating);
  }
  ScriptedUpdateService* updates = nullptr;
  LogCapture log;
};

TEST_F(InAppUpdate, EachAnswerWithoutAnUpdateIsLoggedAndEnds) {
  struct Case {
    UpdateAvailability availability;
    std::string error;
    LogLevel level;
    const char* logged;
  };
  // The last case says that an update is available but also carries an error. The error wins, so
  // no update may be started.
  const Case cases[] = {
      {UpdateAvailability::UpdateNotAvailable, "", LogLevel::Info, "Update Not Avaliable - No Update"},
      {UpdateAvailability::Unknown, "", LogLevel::Info, "Update Unknown"},
      {UpdateAvailability::DeveloperTriggeredUpdateInProgress, "", LogLevel::Info, "Update Unknown"},
      {UpdateAvailability::UpdateAvailable, "the store is not signed in", LogLevel::Error, "Update Error.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    updates->availability = c.availability;
    updates->infoError = c.error;
    // Holding the answer opens a window in which the routine must be waiting; otherwise the flag
    // could rise and fall unseen.
    updates->holdInfo = true;
    Start();
    rt->RunFrames(3);
    EXPECT_TRUE(Initialiser::instance->isAppUpdating);  // waiting for the answer
    updates->AnswerInfo();
    rt->RunFrames(2);
    EXPECT_TRUE(log.Contains(c.level, c.logged));
    EXPECT_FALSE(Initialiser::instance->isAppUpdating);
    EXPECT_TRUE(updates->startedUpdates.empty());
  }
}

TEST_F(InAppUpdate, AnAvailableUpdateRunsToItsEndAndIsCompleted) {
  updates->availability = UpdateAvailability::UpdateAvailable;
  Start();
  // The answer is not held in this test, so two frames are enough for the routine to receive it
  // and start the update.
  rt->RunFrames(2);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Update Avaliable - Start Update"));
  ASSERT_EQ(updates->startedUpdates.size(), 1u);
  EXPECT_TRUE(updates->startedUpdates[0].immediate);
  EXPECT_TRUE(updates->startedUpdates[0].allowAssetPackDeletion);
  updates->Advance(UpdateStatus::Downloading);
  rt->RunFrames(5);
  updates->Advance(UpdateStatus::Downloaded);
  rt->RunFrames(5);
  updates->Advance(UpdateStatus::Installing);
  rt->RunFrames(2);
  EXPECT_TRUE(Initialiser::instance->isAppUpdating);
  // Installing still counts as running. Completion may be requested only after the service reports
  // Done.
  EXPECT_EQ(updates->completeRequests, 0);
  int downloading = 0, downloaded = 0;
  for (const LogLine& l : log.lines()) {
    // Each comparison adds 1 or 0, so the sums count the lines with exactly that message. The
    // routine saw each status for five frames, so logging in every frame would give 5 instead of
    // 1.
    downloading += l.message == "AppUpdate Downloading..";
    downloaded += l.message == "AppUpdate Downloaded!!";
  }
  EXPECT_EQ(downloading, 1);  // once as the status is entered, not every frame
  EXPECT_EQ(downloaded, 1);
  updates->Advance(UpdateStatus::Done);
  rt->RunFrames(3);
  EXPECT_EQ(updates->completeRequests, 1);
  EXPECT_FALSE(Initialiser::instance->isAppUpdating);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Update Error.."));
}

TEST_F(InAppUpdate, AFailedUpdateIsNotCompleted) {
  updates->availability = UpdateAvailability::UpdateAvailable;
  Start();
  rt->RunFrames(2);
  // The failure comes after the update was started, unlike the error in the answer tested above.
  // It logs the same message and must also clear the flag, or the routine would still appear to be
  // updating.
  updates->Advance(UpdateStatus::Failed);
  rt->RunFrames(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Update Error.."));
  EXPECT_EQ(updates->completeRequests, 0);
  EXPECT_FALSE(Initialiser::instance->isAppUpdating);
}

}  // namespace
