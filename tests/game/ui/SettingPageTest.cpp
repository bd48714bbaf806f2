// The settings page on the booted game: the menu's button opens it filled from the facade
// and the stored settings with the active language chosen; choosing a language switches the
// page at once and stores the code; the switches reach the audio facade; the notification
// permission steps; the customer-service sign-in against a loopback HTTPS server (form,
// headers, the page opened with every query value encoded, the failures, one request for
// two taps, the token kept out of the log and every file, nothing sent without settings);
// the notice pop-up.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/BootedGame.h"
#include "tests/support/DrawnGame.h"
#include "tests/support/LoopbackTls.h"
#include "tests/support/RecordingNotifications.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/framework/AudioController.h"
#include "game/shell/AppInfo.h"
#include "game/shell/CustomerServiceConfig.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/shell/SaveObjects.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettingPage.h"
#include "game/ui/UISettingPopup.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Base64 with "+", "/" and "=", 88 characters like the shipped token.
const std::string kToken = [] {
  std::string t;
  for (int i = 0; i < 10; ++i) t += "+vv8/f7/";
  // Padding may stand only at the end of Base64, so the last group differs from the rest: 10 times
  // 8 characters plus 8 make the 88.
  return t + "+vv8/f==";
}();

// The booted game must not reach for the network: only loopback requests go through
// (to a real libcurl client); anything else fails at once as if offline.
class LoopbackOnlyClient final : public HttpClient {
 public:
  // Counts the requests handed on to libcurl; those turned away in Send are not included.
  int sent = 0;
  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options) override {
    if (options.url.rfind("https://127.0.0.1:", 0) == 0) {
      ++sent;
      return curl_.Send(std::move(options));
    }
    // The request is completed before it is returned, so the caller receives one that has already
    // failed and nothing has to wait for a worker.
    auto r = std::make_shared<HttpRequest>(std::move(options));
    r->Complete(HttpResult::ConnectionError, 0, "", "no network in tests");
    return r;
  }
  void Shutdown() override { curl_.Shutdown(); }

 private:
  CurlHttpClient curl_;
};

// The customer-service sign-in on a loopback HTTPS server: records what it receives and
// answers with the status and body it is given. Its certificate's PEM file lies in the
// temporary directory and goes with the server.
class SignInServer {
 public:
  // The parts of a request the sign-in test compares. A header that was not sent is recorded as an
  // empty string.
  struct Received {
    std::string body, acceptCharset, authorization, contentType;
  };

  // The process id in the file name keeps test processes that run side by side from overwriting
  // each other's certificate.
  SignInServer()
      : cert_(fs::temp_directory_path() / ("pogo_settings_cert_" + std::to_string(getpid()) + ".pem")),
        server_(cert_.certificate(), cert_.key()) {
    // Runs on the server's side, not on the test's thread, so the record is made under the lock.
    // The delay comes first: a request shows up in received() only after delayMs. The status,
    // reply and delay are read without the lock, so they may change only while no request is under
    // way.
    server_.Post("/Auth/Sign-In.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      std::lock_guard<std::mutex> lock(m_);
      received_.push_back({req.body, req.get_header_value("Accept-Charset"), req.get_header_value("Authorization"),
                           req.get_header_value("Content-Type")});
      res.status = status;
      res.set_content(reply, "application/json");
    });
    server_.set_keep_alive_max_count(1);  // one request per connection: stop() has no idle client to wait for
    // The port is bound here, before the thread starts, so address() is valid as soon as the
    // constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~SignInServer() {
    // Stopping makes listen_after_bind return, which lets the join finish. A thread destroyed
    // without being joined would end the whole process.
    server_.stop();
    thread_.join();
  }

  // A failed bind yields a negative port, so both the certificate and the port are checked before
  // a test relies on the server.
  bool ok() const { return cert_.ok() && port_ > 0; }
  std::string address() const { return "https://127.0.0.1:" + std::to_string(port_); }
  const std::string& pem() const { return cert_.pemPath(); }
  // Hands out a copy made under the lock, so a test can read it while the handler may still add to
  // the original.
  std::vector<Received> received() {
    std::lock_guard<std::mutex> lock(m_);
    return received_;
  }

  // Set before a request is sent.
  int status = 200;
  std::string reply;
  int delayMs = 0;

 private:
  // Declared before the server, whose constructor takes the certificate and the key from it, and
  // therefore destroyed after it.
  testutil::SelfSignedCertificate cert_;
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::vector<Received> received_;
};

// A missing parent, child or Text gives null instead of a crash inside the helper; a test that
// uses the result directly relies on the path being there.
Text* Child(Transform* parent, const char* name) {
  Transform* t = parent ? parent->Find(name) : nullptr;
  return t ? t->gameObject()->GetComponent<Text>() : nullptr;
}
Text* Child(Component* c, const char* name) { return Child(c->transform(), name); }
// The label of the row a control sits in.
Text* RowLabel(Component* control) { return Child(control->transform()->parent(), "Label"); }

// The text in the language active at the time of the call, copied into a string so it can be
// joined and compared after the language changes.
std::string Lookup(const char* key) { return std::string(TextUtils::LocalizeTextView(key)); }

// Runs the booted game with its three ways out replaced by recorders: the HTTP client, the URL
// opener and the notification service. The page itself does not exist until Open() has been
// called.
class SettingPageTest : public testutil::BootedGame {
 protected:
  LogCapture log;
  // Owned by the http layer after Install; this pointer only reads the count and is valid until
  // the destructor installs null.
  LoopbackOnlyClient* client = nullptr;
  std::vector<std::string> opened;
  // Optional because it has to be installed later than the constructor, in SetUp, and removed
  // before the base class takes the game down.
  std::optional<RecordingNotifications::Installed> notifications;
  UISettingPage* page = nullptr;
  UIMainMenu* menu = nullptr;
  UISystemPopup* popup = nullptr;

  SettingPageTest() : BootedGame("pogo_settings_", 0, true) {
    // Variables set on the developer's machine could supply a configuration. Clearing them leaves
    // the file in dataDir as the only source a test controls.
    for (const char* v : {CustomerServiceConfig::kTokenVariable, CustomerServiceConfig::kEndpointVariable,
                          CustomerServiceConfig::kPageVariable})
      unsetenv(v);
    auto c = std::make_unique<LoopbackOnlyClient>();
    client = c.get();
    http::Install(std::move(c));
    // Records the address instead of starting a browser, and reports success. It captures the
    // fixture, so it must not stay installed beyond it.
    SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // Everything replaced here is global. Left in place, the opener would point at a dead fixture
  // and the extra certificate file would apply to later tests.
  ~SettingPageTest() override {
    notifications.reset();
    SetUrlOpener(nullptr);
    http::Install(nullptr);
    CustomerServiceConfig::SetTrustedCaFileForTests("");
  }

  void SetUp() override {
    RunSeconds(6);  // logo, loading, the menu
    menu = UIController::GetPage<UIMainMenu>();
    popup = UIController::GetPage<UISystemPopup>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(menu->IsPageDisplayed());
    notifications.emplace();  // after the start-up chose its own service
  }

  void Frame() { rt->Frame(); }
  // World positions count upwards from the bottom and taps count downwards from the top, so y is
  // flipped: on a screen 720 high, a centre at 500 is tapped at 220. The frames after it let the
  // tap take effect.
  void TapCentre(Component* c) {
    const Vector3 p = static_cast<RectTransform*>(c->transform())->worldCenter();
    Input::FeedTap({p.x, float(Screen::height()) - p.y});
    rt->RunFrames(2);
  }
  // Sets page, which the tests use from then on. A failed ASSERT in here leaves only this helper,
  // not the test that called it.
  void Open() {
    TapCentre(menu->settingButton.Get());
    rt->RunFrames(30);  // the panel's entrance
    page = UIController::GetPage<UISettingPage>();
    ASSERT_NE(page, nullptr) << "built when first opened";
    ASSERT_TRUE(page->IsPageDisplayed());
  }
  // Press and release are both fed before a frame runs, so the game sees a complete key stroke.
  void Key(engine::Key k) {
    Input::FeedKeyDown(k);
    Input::FeedKeyUp(k);
    rt->RunFrames(2);
  }
  SimpleStringSave* LocaleCode() { return SaveController::GetSaveObject<SimpleStringSave>(SaveController::locale_code); }
  SimpleBoolSave* NotifyToggle() { return SaveController::GetSaveObject<SimpleBoolSave>(SaveController::notify_toggle); }

  void WriteServiceFile(const std::string& json) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a button is pressed. An existing file is replaced.
    std::ofstream(dataDir / CustomerServiceConfig::kFileName) << json;
  }
  // The server signs its own certificate, so the client must be told to accept it. The host is
  // written with a slash at its end on purpose: the server answers only on /Auth/Sign-In.php, and
  // a doubled slash would miss it.
  void ConfigureFor(const SignInServer& server) {
    CustomerServiceConfig::SetTrustedCaFileForTests(server.pem());
    WriteServiceFile(R"({"token": ")" + kToken + R"(", "api_host": ")" + server.address() +
                     R"(/", "page_url": "https://help.example.test/cs/index.php"})");
  }
  // Runs frames (and lets real time pass for the worker) until the sign-in has ended.
  void WaitForSignIn() {
    // The request runs in real time while frames pass much faster, so each round sleeps a little.
    // The 15 seconds only bound a sign-in that hangs; the extra frame at the end lets its outcome
    // appear.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (page->isSendingCustomerService && std::chrono::steady_clock::now() < until) {
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(page->isSendingCustomerService) << "the sign-in never ended";
    Frame();
  }
  // Compares with the text in the active language, so the key is looked up anew at each call.
  bool PopupShows(const char* key) {
    return popup->IsPageDisplayed() && popup->contentText->text().view() == Lookup(key);
  }
};

// --- opening and filling ---------------------------------------------------------------------

TEST_F(SettingPageTest, TheMenuButtonOpensThePageFilledFromTheSettingsWithTheActiveLanguage) {
  AudioController::SetVolume(0);
  AudioController::SetVibrationState(true);
  NotifyToggle()->SetValue(false);
  Localization::SelectLocale(5);  // ja-JP
  // Opened only after the volume, vibration, notification switch and language are set, since the
  // checks below are about what the page reads on opening.
  Open();
  EXPECT_TRUE(menu->IsPageDisplayed()) << "the menu stays beneath";
  EXPECT_FALSE(page->soundToggle->isOn());
  EXPECT_TRUE(page->vibroToggle->isOn());
  EXPECT_FALSE(page->notifyToggle->isOn());
  const std::vector<std::string> texts(UISettingPage::kLanguageTexts.begin(), UISettingPage::kLanguageTexts.end());
  EXPECT_EQ(page->languageDropdown->options(), texts);
  EXPECT_EQ(page->versionText->text().view(), Lookup("Setting_Version") + " " + std::string(AppInfo::kVersion));

  // Every language of the table, in its order, is the one the list shows when it is active.
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // The page is hidden while the language changes, so a right value afterwards comes from
    // filling it on show and not from the page following along.
    UIController::HidePage<UISettingPage>();
    Frame();
    Localization::SelectLocale(i);
    UIController::ShowPage<UISettingPage>();
    Frame();
    EXPECT_EQ(page->languageDropdown->value(), i);
    EXPECT_EQ(page->languageDropdown->captionText->text().view(), texts[size_t(i)]);
    // Filling the list must not count as a choice: the language is still the one selected before
    // the page was shown, and no change is under way.
    EXPECT_EQ(Localization::SelectedIndex(), i);
    EXPECT_EQ(LocaleCode()->Value(), Localization::AvailableLocales()[size_t(i)].code);
    EXPECT_FALSE(page->isChangingLocale);
  }

  // Escape closes the page and goes no further: the menu does not ask to quit.
  Key(engine::Key::Escape);
  // One key stroke is used up by the topmost page. Had the menu received it too, its quit prompt
  // would be displayed now.
  EXPECT_FALSE(page->IsPageDisplayed());
  EXPECT_TRUE(menu->IsPageDisplayed());
  EXPECT_FALSE(popup->IsPageDisplayed());
}

TEST_F(SettingPageTest, ChoosingALanguageSwitchesThePageAtOnceAndStoresTheCode) {
  Localization::SelectLocale(0);
  Open();
  Text* title = page->GetCanvas()->transform()->Find("Panel/Background/Title")->gameObject()->GetComponent<Text>();
  ASSERT_NE(title, nullptr);
  // Kept as a string of its own, because the label's text is about to change.
  const std::string englishTitle = title->text().str();

  // The list's choice, as a tap on its item makes it; no frame passes.
  page->languageDropdown->SetValue(1);
  EXPECT_EQ(Localization::SelectedIndex(), 1);
  EXPECT_EQ(LocaleCode()->Value(), "ko-KR");
  EXPECT_FALSE(page->isChangingLocale);
  // Needed beside the next check: had nothing switched, the label and the lookup would both still
  // be English and would agree.
  EXPECT_NE(title->text().view(), englishTitle);
  EXPECT_EQ(title->text().view(), Lookup("Setting_Title"));
  EXPECT_EQ(RowLabel(page->soundToggle.Get())->text().view(), Lookup("Setting_Sound"));
  EXPECT_EQ(RowLabel(page->languageDropdown.Get())->text().view(), Lookup("Setting_Language"));
  EXPECT_EQ(page->versionText->text().view(), Lookup("Setting_Version") + " " + std::string(AppInfo::kVersion));
  Text* state = Child(page->soundToggle.Get(), "State");
  // The word beside the switch is translated as well, and it has to match the switch's position.
  EXPECT_EQ(state->text().view(), Lookup(page->soundToggle->isOn() ? "Setting_On" : "Setting_Off"));

  // The choice is written when the page closes, and the next start finds it.
  UIController::HidePage<UISettingPage>();
  Frame();
  // The save is written in the background, so the test waits before it asks for the stored data.
  SaveController::WaitForWrites();
  auto stored = SaveController::GetGlobalSave();
  ASSERT_NE(stored, nullptr);
  // Read from the stored save and not through LocaleCode(), which would only show the value held
  // by the running game.
  SimpleStringSave* code = stored->GetSaveObject<SimpleStringSave>(SaveController::locale_code);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->Value(), "ko-KR");
}

TEST_F(SettingPageTest, TheSwitchesReachTheAudioFacadeAndTheStoredSwitch) {
  AudioController::SetVolume(1);
  AudioController::SetVibrationState(true);
  Open();
  TapCentre(page->soundToggle.Get());
  EXPECT_EQ(AudioController::GetVolume(), 0.0f);
  TapCentre(page->soundToggle.Get());
  EXPECT_EQ(AudioController::GetVolume(), 1.0f);
  TapCentre(page->vibroToggle.Get());
  EXPECT_FALSE(AudioController::IsVibrationEnabled());
  // The starting value is not set by this test, so it is read first and the tap is expected to
  // reverse it.
  const bool notify = NotifyToggle()->Value();
  TapCentre(page->notifyToggle.Get());
  EXPECT_EQ(NotifyToggle()->Value(), !notify);
  EXPECT_EQ(Child(page->vibroToggle.Get(), "State")->text().view(), Lookup("Setting_Off"));

  // Changed elsewhere, the page shows it when opened again.
  UIController::HidePage<UISettingPage>();
  Frame();
  // Neither of the two volumes the switch itself sets: at 0.4 the switch must still show as on.
  AudioController::SetVolume(0.4f);
  AudioController::SetVibrationState(true);
  UIController::ShowPage<UISettingPage>();
  Frame();
  EXPECT_TRUE(page->soundToggle->isOn());
  EXPECT_TRUE(page->vibroToggle->isOn());
}

// --- notifications ---------------------------------------------------------------------------

TEST_F(SettingPageTest, TurningNotificationsOnAsksForThePermissionOnlyWhereTheDeviceNeedsIt) {
  // One row holds the device's state, the new position of the switch and what should follow. The
  // granted and denied fields are what the recording service reports, and asks says whether a
  // permission request is expected.
  struct Case {
    const char* name;
    bool on;
    bool granted;
    bool denied;
    const char* system;
    bool asks;
    int loggedApiLevel;  // 0: the description is not logged
  };
  // The level is the number after "API-" in the description, and 33 is the first that needs the
  // permission: 33 and 34 ask, 32 does not. The description is read only when the switch goes on
  // without a permission, hence the 0 in the first and last rows.
  const Case cases[] = {
      {"already granted: only stored", true, true, false, "Android OS 13 / API-33 (TP1A)", false, 0},
      {"API 33, never asked", true, false, false, "Android OS 13 / API-33 (TP1A)", true, 33},
      {"API 34, refused before", true, false, true, "Android OS 14 / API-34 (UP1A)", true, 34},
      {"API 32: no runtime permission", true, false, false, "Android OS 12 / API-32 (SP2A)", false, 32},
      {"turned off: nothing asked", false, false, false, "Android OS 13 / API-33 (TP1A)", false, 0},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (*notifications)->permissionRequests.clear();
    (*notifications)->grantPermission = c.granted;
    (*notifications)->deniedPermission = c.denied;
    Initialiser::instance->operatingSystem = c.system;
    // Starts from the opposite value, so finding c.on afterwards proves that the handler stored
    // it.
    NotifyToggle()->SetValue(!c.on);
    // Lines logged by the row before would otherwise satisfy this row's checks.
    log.Clear();
    page->OnNotifyToggleValueChanged(c.on);
    EXPECT_EQ(NotifyToggle()->Value(), c.on) << "stored in every case";
    EXPECT_EQ((*notifications)->permissionRequests,
              c.asks ? std::vector<std::string>{Initialiser::kNotificationPermission} : std::vector<std::string>{});
    // Comparing the two truth values also proves the absence: where no level is expected, the
    // description must not be logged.
    EXPECT_EQ(log.Contains(LogLevel::Info, std::string("androidInfo: ") + c.system), c.loggedApiLevel != 0);
    if (c.loggedApiLevel) {
      EXPECT_TRUE(log.Contains(LogLevel::Info, "apiLevel: " + std::to_string(c.loggedApiLevel)));
    }
  }
}

// --- customer service ------------------------------------------------------------------------

TEST_F(SettingPageTest, CustomerServiceSignsInOverHttpsAndOpensThePageWithEveryValueEncoded) {
  SignInServer server;
  ASSERT_TRUE(server.ok());
  // The token holds each character of Base64 that has a meaning in a query. Encoded, "+" becomes
  // %2B, "/" becomes %2F and "=" becomes %3D, as the opened address shows further down.
  server.reply = R"({"Ack": "Success", "Token": "ab+/cd=="})";
  ConfigureFor(server);
  // The page address carries the language as well: ko-KR is sent as lang=KOR.
  Localization::SelectLocale(Localization::FindLocale("ko-KR"));
  Open();
  page->customerButton->Press();
  // Checked before any frame runs: the press itself marks the sign-in as under way and puts up the
  // busy layer.
  EXPECT_TRUE(page->isSendingCustomerService);
  EXPECT_TRUE(UIBusyOverlay::IsShown());
  WaitForSignIn();

  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].body, "MID=ORBEL&ID=TarnwickBasic");
  EXPECT_EQ(received[0].acceptCharset, "utf-8");
  EXPECT_EQ(received[0].authorization, "Bearer " + kToken);
  EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.test/cs/index.php?mid=ORBEL&lang=KOR"
                                             "&device_type=mobile&id=TarnwickBasic&uth=ab%2B%2Fcd%3D%3D"});
  EXPECT_FALSE(popup->IsPageDisplayed());
  EXPECT_FALSE(UIBusyOverlay::IsShown());
}

TEST_F(SettingPageTest, AFailedSignInShowsThePopupOpensNothingAndTheButtonWorksAgain) {
  SignInServer server;
  ASSERT_TRUE(server.ok());
  ConfigureFor(server);
  Open();
  struct Case {
    const char* name;
    int status;
    const char* reply;
  };
  // Most rows break a single thing. The server error comes with a perfectly good body, so it fails
  // only if the status is looked at, and the last row must fail in parsing without bringing the
  // game down.
  const Case cases[] = {
      {"no Ack", 200, R"({"Token": "abc"})"},
      {"Ack other than Success", 200, R"({"Ack": "Fail", "Token": "abc"})"},
      {"Success without a Token", 200, R"({"Ack": "Success"})"},
      {"a server error", 500, R"({"Ack": "Success", "Token": "abc"})"},
      {"a reply that is not JSON", 200, "<html>maintenance</html>"},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.status = c.status;
    server.reply = c.reply;
    page->customerButton->Press();
    WaitForSignIn();
    // The count rises by one per row, so a button left blocked by the failure before would show up
    // here.
    EXPECT_EQ(server.received().size(), ++sent) << "each attempt after a failure is sent";
    EXPECT_TRUE(PopupShows("CustomerService_Failed"));
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(UIBusyOverlay::IsShown());
    // Escape takes the pop-up away and leaves the settings page open.
    Key(engine::Key::Escape);
    EXPECT_FALSE(popup->IsPageDisplayed());
    EXPECT_TRUE(page->IsPageDisplayed());
  }
}

TEST_F(SettingPageTest, TwoQuickTapsSendOneRequestAndTheTokenStaysOutOfTheLogAndTheFiles) {
  SignInServer server;
  ASSERT_TRUE(server.ok());
  // This is the token the server hands out, as distinct from the access token in the settings; the
  // log is searched for both.
  server.reply = R"({"Ack": "Success", "Token": "s3ss10n"})";
  // Keeps the first request open while the other presses arrive, two in the same frame and one
  // after it.
  server.delayMs = 150;
  ConfigureFor(server);
  Open();
  page->customerButton->Press();
  page->customerButton->Press();
  Frame();
  page->customerButton->Press();
  WaitForSignIn();
  EXPECT_EQ(server.received().size(), 1u);
  // Counted on the client as well, so a second request that left but never reached the handler
  // would still be noticed.
  EXPECT_EQ(client->sent, 1);
  EXPECT_EQ(opened.size(), 1u);

  // A failure too, then everything is written.
  server.status = 500;
  page->customerButton->Press();
  WaitForSignIn();
  EXPECT_TRUE(PopupShows("CustomerService_Failed"));
  UIController::HidePage<UISettingPage>();
  Frame();
  // Everything the game stores is forced out and waited for, so the search below sees finished
  // files.
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  StoredSettings::Save();

  // With an empty log the loop would pass without having checked a line.
  ASSERT_FALSE(log.lines().empty());
  for (const LogLine& line : log.lines()) {
    EXPECT_EQ(line.message.find(kToken), std::string::npos) << line.message;
    EXPECT_EQ(line.message.find("s3ss10n"), std::string::npos) << line.message;
  }
  EXPECT_EQ(popup->contentText->text().find(kToken), std::string::npos);
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dataDir)) {
    // The settings file is left out because the test put the token there itself.
    if (!entry.is_regular_file() || entry.path().filename() == CustomerServiceConfig::kFileName) continue;
    // Opened as binary so the bytes are searched as they stand, whatever the file's format.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(kToken), std::string::npos) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 0) << "the save file is among them";
}

TEST_F(SettingPageTest, ASignInCutShortByASceneLoadLeavesNoBusyLayerBehind) {
  SignInServer server;
  ASSERT_TRUE(server.ok());
  server.reply = R"({"Ack": "Success", "Token": "abc"})";
  // Long enough for the scene to be replaced while the answer is still on its way.
  server.delayMs = 300;
  ConfigureFor(server);
  Open();
  page->customerButton->Press();
  ASSERT_TRUE(UIBusyOverlay::IsShown());
  // The page is destroyed with the old scene, so neither it nor the menu pointer may be used from
  // here on.
  SceneManager::LoadScene("Game");  // the page goes with its scene while the request is out
  rt->RunFrames(5);
  EXPECT_FALSE(UIBusyOverlay::IsShown()) << "the layer would take every tap from then on";
  // Longer than the server's 300 ms, so the answer has arrived by now. The frames after it give
  // the game the chance to act on it, which it must not do.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  rt->RunFrames(5);
  EXPECT_TRUE(opened.empty()) << "nothing is opened for a page that is gone";
}

TEST_F(SettingPageTest, WithoutUsableSettingsTheButtonExplainsAndSendsNothing) {
  // A null file means nothing is configured, which has its own message; an unusable file shows the
  // general failure, and only the log names the reason.
  struct Case {
    const char* name;
    const char* file;  // null: no file
    const char* message;
    const char* logged;
  };
  // Each file is wrong in one entry. In the row with the line break, \r\n is an escape that JSON
  // turns into real characters; placed in the Authorization header they would begin a new header
  // line, so the token is turned down for not being Base64.
  const Case cases[] = {
      {"nothing configured", nullptr, "CustomerService_NotConfigured", "no customer service is configured"},
      {"a plain http API address", R"({"token": "abc=", "api_host": "http://cs.example.test", "page_url": "https://cs.example.test/p"})",
       "CustomerService_Failed", "the API address is not an https:// address"},
      {"a plain http page", R"({"token": "abc=", "api_host": "https://cs.example.test", "page_url": "http://cs.example.test/p"})",
       "CustomerService_Failed", "the page address is not an https:// address"},
      {"a token that could end the header", R"({"token": "abc\r\nX-Evil: 1", "api_host": "https://cs.example.test", "page_url": "https://cs.example.test/p"})",
       "CustomerService_Failed", "the access token is not Base64 text"},
      {"no token", R"({"api_host": "https://cs.example.test", "page_url": "https://cs.example.test/p"})",
       "CustomerService_Failed", "no access token is set"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing a file that is not there is no error, so the first row needs no special case. The
    // page stays open throughout, so the settings have to be read again at each press.
    fs::remove(dataDir / CustomerServiceConfig::kFileName);
    if (c.file) WriteServiceFile(c.file);
    log.Clear();
    page->customerButton->Press();
    Frame();
    EXPECT_FALSE(page->isSendingCustomerService);
    EXPECT_TRUE(PopupShows(c.message));
    EXPECT_TRUE(log.Contains(c.logged));
    // The settings are checked before anything is sent, so no request has been handed on.
    EXPECT_EQ(client->sent, 0);
    // Closed by hand, so the next row's pop-up cannot be mistaken for this one still standing.
    popup->ClosePopup(PopupButtonType::CONFIRM);
    Frame();
  }
}

// --- the notice ------------------------------------------------------------------------------

TEST_F(SettingPageTest, TheNoticeShowsItsTextOverThePageAndOkClosesIt) {
  EXPECT_EQ(UIController::GetPage<UISettingPopup>(), nullptr) << "nothing is built before the page is opened";
  Open();
  // Opening the settings page also builds the notice, which is found here before it has been
  // shown.
  auto* notice = UIController::GetPage<UISettingPopup>();
  ASSERT_NE(notice, nullptr);
  // Plain text and not a key: the label is expected to show it unchanged.
  notice->SetNotifyText("Notifications are off in the system settings.");
  UIController::ShowPage<UISettingPopup>();
  rt->RunFrames(40);
  EXPECT_TRUE(notice->IsPageDisplayed());
  EXPECT_EQ(notice->notifyMessage->text().view(), "Notifications are off in the system settings.");
  EXPECT_NEAR(notice->okButtonScalable.RectTransform()->localScale().x, 1.0f, 1e-3f) << "the OK row has popped in";
  TapCentre(notice->okButton.Get());
  EXPECT_FALSE(notice->IsPageDisplayed());
  EXPECT_TRUE(page->IsPageDisplayed());

  // The back key closes the notice first, then the page.
  UIController::ShowPage<UISettingPopup>();
  rt->RunFrames(40);
  // The first stroke goes to the notice on top; the page below must still be displayed after it.
  Key(engine::Key::Escape);
  EXPECT_FALSE(notice->IsPageDisplayed());
  EXPECT_TRUE(page->IsPageDisplayed());
}

}  // namespace

namespace {

// Draws the page (skipped where nothing can be drawn): in English at 16:9, 4:3 and 21:9,
// with its language list open, and in Korean, Japanese and Thai; the pictures land beside
// the test binary.
TEST(SettingPageShowcaseTest, ThePageInItsShapesAndLanguages) {
  // Holds the log output of the whole run for as long as the test lasts.
  LogCapture quiet;
  struct Shot {
    const char* file;
    int w, h;
    const char* locale;
    bool listOpen;
    bool customerService = false;  // the button pressed with nothing configured
  };
  const Shot shots[] = {{"settings_page.png", 1280, 720, "en-US", false},
                        {"settings_page_4x3.png", 1024, 768, "en-US", false},
                        {"settings_page_21x9.png", 1680, 720, "en-US", false},
                        {"settings_page_languages.png", 1280, 720, "en-US", true},
                        {"settings_page_ko.png", 1280, 720, "ko-KR", false},
                        {"settings_page_ja.png", 1280, 720, "ja-JP", false},
                        {"settings_page_th.png", 1280, 720, "th-TH", false},
                        {"settings_page_zh.png", 1280, 720, "zh-CN", false},
                        {"settings_page_not_configured.png", 1280, 720, "en-US", false, true}};
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.file);
    // Every shot boots a game of its own, so the window size, language and open pop-ups of one
    // picture do not reach the next.
    testutil::DrawnGame drawn("pogo_settings_showcase_");
    testutil::PictureRun& pic = drawn.pic;
    // GTEST_SKIP returns from the test, so without a display the remaining shots are not tried
    // either.
    if (!drawn.Open("Settings showcase", s.w, s.h)) GTEST_SKIP() << "no display to draw on: " << pic.error;
    ASSERT_TRUE(Renderer::Install(pic.window).ready());
    pic.Draw(60);
    Localization::SelectLocale(Localization::FindLocale(s.locale));
    UISettingPage::Open();
    pic.Draw(40);
    auto* page = UIController::GetPage<UISettingPage>();
    ASSERT_NE(page, nullptr);
    // The whole panel is on screen, whatever the screen's shape.
    Vector3 corners[4];
    // The corners are compared with the window's size directly, so a panel cut off on any side
    // fails.
    page->panelScalable.RectTransform()->GetWorldCorners(corners);
    for (const Vector3& c : corners) {
      EXPECT_GE(c.x, 0.0f);
      EXPECT_LE(c.x, float(s.w));
      EXPECT_GE(c.y, 0.0f);
      EXPECT_LE(c.y, float(s.h));
    }
    if (s.listOpen) {
      page->languageDropdown->Show();
      pic.Draw(5);
    }
    if (s.customerService) {
      // Nothing is configured for this game, so the press brings up the explaining pop-up, which
      // is what the picture is meant to show.
      page->customerButton->Press();
      pic.Draw(40);
      ASSERT_TRUE(UIController::GetPage<UISystemPopup>()->IsPageDisplayed());
    }
    testutil::ShootScreen(pic, s.file);
    // Done for the first shot only, at 1280x720, since this loop goes through the languages
    // itself.
    if (&s == &shots[0]) {
      // In every language, each label fits beside its control and the button's label in the
      // button.
      for (int i = 0; i < int(Localization::AvailableLocales().size()); ++i) {
        Localization::SelectLocale(i);
        SCOPED_TRACE(Localization::AvailableLocales()[size_t(i)].code);
        for (Component* control : std::initializer_list<Component*>{page->soundToggle.Get(), page->vibroToggle.Get(),
                                                                      page->notifyToggle.Get(), page->languageDropdown.Get()}) {
          Text* label = RowLabel(control);
          auto* rt = static_cast<RectTransform*>(label->transform());
          // The anchored position is taken as the middle of the rectangle: at x = -100 with a
          // width of 160, the left edge is at -180. The control's left edge is found the same way.
          const float left = rt->anchoredPosition().x - rt->rect().width * 0.5f;
          const float controlLeft = static_cast<RectTransform*>(control->transform())->anchoredPosition().x -
                                    static_cast<RectTransform*>(control->transform())->rect().width * 0.5f;
          // A label without text would have no width and would pass the next check unnoticed.
          EXPECT_GT(label->preferredWidth(), 0.0f);
          // Measures where the text ends, not where its rectangle ends, and asks for a gap of more
          // than 8 units before the control.
          EXPECT_LT(left + label->preferredWidth(), controlLeft - 8) << label->text().view();
        }
        Text* button = Child(page->customerButton.Get(), "Label");
        EXPECT_LT(button->preferredWidth(), static_cast<RectTransform*>(button->transform())->rect().width) << button->text().view();
        // A character the font lacks could still fit the width, so the glyphs are checked
        // separately.
        EXPECT_EQ(button->missingGlyphCount(), 0);
      }
    }
    // The selected language is global and would otherwise carry over into the next shot or test.
    Localization::SelectLocale(0);
  }
}

}  // namespace
