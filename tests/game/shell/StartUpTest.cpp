// Start-up: the module list read from its asset (order, names, the missing and unknown
// module errors, a wrong field), the custom-template module, the Initialiser's guards
// (Initialise twice, a second start-up object, the debug panel's hold), the API level in
// a system description and the frame-rate choice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/framework/AudioController.h"
#include "game/framework/Tween.h"
#include "game/framework/TweenInitModule.h"
#include "game/shell/InitModules.h"
#include "game/shell/Initialiser.h"
#include "game/shell/ProjectInitSettings.h"
#include "game/shell/SaveController.h"
#include "game/shell/ScreenSettings.h"
#include "game/ui/GameLoading.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;
using nlohmann::json;

namespace {

using testutil::Stepped;

// A module that notes when it is created and started.
struct NotingModule : InitModule {
  // Not owned; the vector has to outlive every call made to the module.
  std::vector<std::string>* journal;
  NotingModule(std::vector<std::string>* j, std::string name) : journal(j) { moduleName = std::move(name); }
  // The Initialiser argument is ignored here and in StartInit, which is what lets a test pass null
  // for it.
  void CreateComponent(Initialiser*) override { journal->push_back("create " + moduleName); }
  void StartInit(Initialiser*) override { journal->push_back("start " + moduleName); }
};

// A null module keeps its place in the result as "(missing)", so a comparison checks positions as
// well as names.
std::vector<std::string> Names(const ProjectInitSettings& s) {
  std::vector<std::string> names;
  for (const auto& m : s.InitModules()) names.push_back(m ? m->moduleName : "(missing)");
  return names;
}

TEST(StartUpSettings, TheShippedAssetListsTheModulesInOrder) {
  ProjectInitSettings settings;
  const json& asset = Assets::RequireJson("init_settings");
  JsonReader reader = Assets::ReaderFor("init_settings");
  ASSERT_TRUE(ProjectInitSettings::FromJson(asset, settings, reader)) << reader.error();
  EXPECT_EQ(Names(settings), (std::vector<std::string>{"Prefs Settings", "Tween", "Audio Controller",
                                                       "Ads Manager", "Simple Outline", "Floating Message",
                                                       "Custom Prefab Initialization"}));
  // The registry is checked as a whole, not just the modules that the asset lists, so a newly
  // registered module without a path fails here.
  for (const auto& entry : InitModuleRegistry::All()) EXPECT_FALSE(entry.attribute.path.empty());
  EXPECT_EQ(InitModuleRegistry::Find("TweenInitModule")->attribute.path, "Core/Tween");
}

TEST(StartUpSettings, MissingAndUnknownModulesAreReportedAndTheRestKeepTheirOrder) {
  // The null and the unknown class are treated differently: null keeps an empty slot, while the
  // unknown entry is dropped. Four entries therefore become three modules, with the null at index
  // 1 and the prefab module moved from index 3 to 2.
  const json asset = json::parse(R"({"initModules": [
      {"module": "TweenInitModule", "tweensUpdateCount": 120},
      null,
      {"module": "FancyInitModule"},
      {"module": "PrefabInitModule", "prefabs": []}]})");
  LogCapture log;
  ProjectInitSettings settings;
  JsonReader reader("init_settings.json");
  ASSERT_TRUE(ProjectInitSettings::FromJson(asset, settings, reader)) << reader.error();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[Initialiser]: Unknown init module \"FancyInitModule\" in the start-up settings; it is left out."));
  EXPECT_EQ(Names(settings), (std::vector<std::string>{"Tween", "(missing)", "Custom Prefab Initialization"}));
  // The cast is unchecked and relies on index 0 holding the tween module, as the names just
  // compared say.
  EXPECT_EQ(static_cast<TweenInitModule*>(settings.initModules[0].get())->tweensUpdateCount, 120);

  // Creating runs past the missing module, with its error.
  Runtime rt(Stepped());
  std::vector<std::string> journal;
  // Noting modules replace the two real ones, and slot 1 stays null. Both passes can then run
  // without an Initialiser, and the journal shows whether they get past the gap.
  settings.initModules[0] = std::make_unique<NotingModule>(&journal, "first");
  settings.initModules[2] = std::make_unique<NotingModule>(&journal, "last");
  log.Clear();
  settings.Init(nullptr);
  settings.StartInit(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Initialiser]: Init module can't be null!"));
  // Creation finishes for the whole list before the first module is started, so a module's
  // StartInit may count on components made by modules later in the list.
  EXPECT_EQ(journal, (std::vector<std::string>{"create first", "create last", "start first", "start last"}));
}

TEST(StartUpSettings, MalformedEntriesAreRefusedWithTheirFileLineAndPlace) {
  struct Case {
    const char* asset;
    // Matched as a part of the reader's message, so some cases give the file and line and others
    // only the place and reason.
    const char* error;
  } cases[] = {
      {"{}", "init_settings.json:1: (top level): \"initModules\" (the list of modules) is missing"},
      {"{\"initModules\": [\n {\"name\": \"Tween\"}]}",
       "init_settings.json:2: initModules[0]: expected an object with the module's class name"},
      {"{\"initModules\": [\n null,\n {\"module\": \"TweenInitModule\",\n  \"tweensUpdateCount\": -3}]}",
       "init_settings.json:4: initModules[1].tweensUpdateCount: must be a whole number from 0 to 100000, not -3"},
      {"{\"initModules\": [{\"module\": \"SimpleOutlineInitModule\", \"fillMaterial\": {\"color\": [2, 0, 0]}}]}",
       "initModules[0].fillMaterial.color"},
      {"{\"initModules\": [{\"module\": \"SimpleOutlineInitModule\", \"maskMaterial\": {\"shader\": \"Nope\"}}]}",
       "initModules[0].maskMaterial.shader: names no shader: \"Nope\""},
      {"{\"initModules\": [{\"module\": \"PrefabInitModule\", \"prefabs\": [\"A\", 3]}]}",
       "initModules[0].prefabs[1]: must be a template name or null, not 3"},
      {"{\"initModules\": [{\"module\": \"AudioControllerInitModule\", \"audioSettings\": \"orchestra\"}]}",
       "initModules[0].audioSettings: names no sound set"},
  };
  for (const Case& c : cases) {
    const std::string text = c.asset;
    ProjectInitSettings settings;
    JsonReader reader("init_settings.json", &text);
    LogCapture quiet;  // the unknown shader is also logged by the shader table
    EXPECT_FALSE(ProjectInitSettings::FromJson(json::parse(text), settings, reader)) << text;
    EXPECT_NE(reader.error().find(c.error), std::string::npos) << text << "\n gave: " << reader.error();
  }
}

TEST(StartUpSettings, AnOrderThatBreaksADependencyIsWarnedAbout) {
  LogCapture log;
  ProjectInitSettings settings;
  JsonReader reader("init_settings.json");
  // A wrong order is not an error: reading must succeed and leave the list usable, with only a
  // warning in the log.
  ASSERT_TRUE(ProjectInitSettings::FromJson(
      json::parse(R"({"initModules": [{"module": "AudioControllerInitModule"}, {"module": "PrefsInitModule"}]})"),
      settings, reader));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Audio Controller\" is created before \"Prefs Settings\""));
}

TEST(StartUpModules, CustomTemplatesAreMadeInOrderAndAMissingOneIsSkipped) {
  Runtime rt(Stepped());
  Templates::Register("Test.Custom.A", [](Transform* parent) { return GameObject::Create("A", parent); });
  Templates::Register("Test.Custom.B", [](Transform* parent) { return GameObject::Create("B", parent); });
  PrefabInitModule module;
  // The empty name stands for a missing template between two good ones. It must cost one error and
  // no child, so B ends up at child index 1, not 2.
  module.prefabs = {"Test.Custom.A", "", "Test.Custom.B"};
  GameObject* go = GameObject::Create("Initialiser");
  auto* initialiser = go->AddComponent<Initialiser>();
  LogCapture log;
  module.CreateComponent(initialiser);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Initialiser]: Custom prefab can't be null!"));
  ASSERT_EQ(go->transform()->childCount(), 2);
  EXPECT_EQ(go->transform()->GetChild(0)->gameObject()->name, "A");
  EXPECT_EQ(go->transform()->GetChild(1)->gameObject()->name, "B");
  // The object is destroyed and a frame is run before the statics are reset, so the next test
  // starts without this Initialiser.
  GameObject::Destroy(go);
  rt.Frame();
  Initialiser::ResetStatics();
}

// The audio module makes the facade on the start-up object; its start-up music waits for
// the first composed track and then loops until the streams are released.
TEST(StartUpModules, TheAudioModulesRandomMusicStartsWhenItsTrackArrives) {
  Runtime rt(Stepped());
  GameObject* go = GameObject::Create("Initialiser");
  auto* initialiser = go->AddComponent<Initialiser>();
  AudioControllerInitModule module;
  module.playRandomMusic = true;
  module.CreateComponent(initialiser);
  ASSERT_TRUE(AudioController::IsInitialised());
  std::vector<AudioSource*> sources;
  go->GetComponents(sources);
  EXPECT_EQ(sources.size(), size_t(AudioController::AUDIO_SOURCES_AMOUNT));
  // The module was asked for random music but no track exists yet, so nothing may be playing and
  // creation must not fail.
  EXPECT_TRUE(AudioController::ActiveMusic().empty());
  // 8000 mono samples at 8000 per second make a clip of one second.
  AudioController::AddMusic(AudioClip::Create("track", std::vector<int16_t>(8000), 1, 8000));
  ASSERT_EQ(AudioController::ActiveMusic().size(), 1u);
  EXPECT_TRUE(AudioController::ActiveMusic()[0]->loop);
  // At 60 frames a second this is two seconds, twice the clip's length, so a source that is still
  // playing afterwards must have looped.
  rt.RunFrames(120);
  EXPECT_TRUE(AudioController::ActiveMusic()[0]->isPlaying());
  AudioController::ReleaseStreams();
  EXPECT_TRUE(AudioController::ActiveMusic().empty());
  GameObject::Destroy(go);
  rt.Frame();
  Initialiser::ResetStatics();
}

// --- the Initialiser -----------------------------------------------------------------------

// A start-up scene with an Initialiser whose only module notes what it does, and a next
// scene whose builds are counted.
class InitialiserFlow : public ::testing::Test {
 protected:
  InitialiserFlow() : rt(Stepped()) {
    // The process id keeps test processes that run at the same time out of each other's save
    // folder. The folder is emptied first in case an earlier process with the same id left files.
    dataDir = std::filesystem::temp_directory_path() / ("pogo_startup_" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    Paths::SetPersistentDataPath(dataDir.string());
    // The loading state, the Initialiser's statics and the scene registry outlive a single test,
    // so they are cleared before the fixture's scenes are registered.
    GameLoading::Reset();
    Initialiser::ResetStatics();
    SceneManager::ClearRegistry();
    // The builder runs when the scene is loaded, not here. A test therefore has to change
    // withDebugPanel or operatingSystem before it calls Boot.
    SceneManager::Register("Start", [this] {
      auto settings = std::make_shared<ProjectInitSettings>();
      settings->initModules.push_back(std::make_unique<TweenInitModule>());
      settings->initModules.push_back(std::make_unique<NotingModule>(&journal, "noting"));
      GameObject* go = GameObject::Create("Initialiser");
      auto* init = go->AddComponent<Initialiser>();
      // Assigned after AddComponent has returned, so the Initialiser cannot count on its settings
      // while it is being added.
      init->initSettings = settings;
      init->operatingSystem = operatingSystem;
      if (withDebugPanel) init->DebugObject = GameObject::Create("DebugPanel");
    });
    SceneManager::Register("Next", [this] { ++nextBuilds; });
  }
  // The body runs before the members are destroyed, so the runtime still exists during the resets.
  // Clearing the registry also drops the two builders, which hold a pointer to this fixture.
  ~InitialiserFlow() override {
    GameLoading::Reset();
    SceneManager::ClearRegistry();
    Initialiser::ResetStatics();
    SaveController::Reset();
    std::filesystem::remove_all(dataDir);
  }
  // LoadScene only asks for the scene; the frame after it is what makes the Initialiser available
  // to the test.
  void Boot() {
    SceneManager::LoadScene("Start");
    rt.Frame();
  }

  std::filesystem::path dataDir;
  Runtime rt;
  std::vector<std::string> journal;
  std::string operatingSystem = "Android OS 10 / API-29 (QP1A.190711.020)";
  bool withDebugPanel = false;
  int nextBuilds = 0;
};

TEST_F(InitialiserFlow, CreationRunsTheModulesOnceAndReadsTheSystem) {
  LogCapture log;
  Boot();
  ASSERT_NE(Initialiser::instance, nullptr);
  EXPECT_TRUE(Initialiser::IsInititalized);
  EXPECT_EQ(Initialiser::InitialiserObject, Initialiser::instance->gameObject());
  EXPECT_EQ(Initialiser::instance->apiLevel, 29);
  EXPECT_TRUE(log.Contains(LogLevel::Info,
                           "InitializeSystemInfo - Android info: Android OS 10 / API-29 (QP1A.190711.020), ApiLevel: 29"));
  // Only the creation step has run. "start noting" needs a call to Initialise, which one frame
  // after loading has not happened yet.
  EXPECT_EQ(journal, (std::vector<std::string>{"create noting"}));
  EXPECT_NE(Tween::instance, nullptr);

  // A second start-up object is refused; the services are not made again.
  log.Clear();
  Initialiser* first = Initialiser::instance;
  SceneManager::LoadScene("Start");
  rt.RunFrames(2);
  // The pointer is unchanged after another load of the scene, so the first start-up object
  // outlives the scene that made it, and the newcomer does not replace it.
  EXPECT_EQ(Initialiser::instance, first);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Initialiser]: Initialiser is already created"));
  EXPECT_EQ(journal, (std::vector<std::string>{"create noting"}));
}

TEST_F(InitialiserFlow, InitialiseTwiceLoadsTheGameSceneOnce) {
  Boot();
  Initialiser* init = Initialiser::instance;
  // The first call decides. The repeats, including the one with the other argument, must neither
  // start the modules again nor load the next scene a second time.
  init->Initialise(true);
  init->Initialise(true);
  init->Initialise(false);
  EXPECT_TRUE(Initialiser::IsStartInitialized);
  rt.RunFrames(30);
  EXPECT_EQ(nextBuilds, 1);
  EXPECT_EQ(journal, (std::vector<std::string>{"create noting", "start noting"}));
}

TEST_F(InitialiserFlow, AnActiveDebugPanelHoldsTheStartUntilItsButton) {
  withDebugPanel = true;
  Boot();
  rt.RunFrames(60 * 4);  // the logo's two seconds and more
  EXPECT_FALSE(Initialiser::IsStartInitialized);
  EXPECT_EQ(nextBuilds, 0);
  Initialiser::instance->OnClick_Start();
  // Ten frames are far less than the logo's two seconds, so the button has to start the game
  // without waiting for the logo again.
  rt.RunFrames(10);
  EXPECT_TRUE(Initialiser::IsStartInitialized);
  EXPECT_EQ(nextBuilds, 1);
}

TEST(StartUpLifecycle, EachRuntimeInOneProcessBootsIntoTheGame) {
  Initialiser::ResetStatics();
  // The second round starts from whatever the first runtime left behind, since nothing in the loop
  // resets the Initialiser. A static that survived the first runtime would make the second
  // start-up object look like a duplicate.
  for (int round = 0; round < 2; ++round) {
    // Declared outside the inner block so that it can be read after the runtime has been
    // destroyed.
    int nextBuilds = 0;
    {
      Runtime rt(Stepped());
      SceneManager::ClearRegistry();
      SceneManager::Register("Start", [] {
        auto settings = std::make_shared<ProjectInitSettings>();
        settings->initModules.push_back(std::make_unique<TweenInitModule>());
        GameObject::Create("Initialiser")->AddComponent<Initialiser>()->initSettings = settings;
      });
      SceneManager::Register("Next", [&] { ++nextBuilds; });
      SceneManager::LoadScene("Start");
      rt.Frame();
      ASSERT_NE(Initialiser::instance, nullptr) << "round " << round;
      Initialiser::instance->Initialise(true);
      rt.RunFrames(30);
    }
    EXPECT_EQ(nextBuilds, 1) << "round " << round;
    // Both flags are read after the runtime is gone and without a call to ResetStatics, so ending
    // the runtime has to clear them.
    EXPECT_FALSE(Initialiser::IsInititalized);
    EXPECT_FALSE(Initialiser::IsStartInitialized);
  }
  // The last "Next" builder refers to a counter that no longer exists, so it must not stay
  // registered.
  SceneManager::ClearRegistry();
}

TEST(StartUpSystem, TheApiLevelIsTheTwoDigitsAfterTheFirstDash) {
  struct Case {
    const char* text;
    int level;
  } cases[] = {
      {"Android OS 8.0.0 / API-26 (OPR6.170623.013)", 26},
      {"Android OS 13 / API-33 (TQ3A.230805.001)", 33},
      {"Desktop API-26", 26},
      {"Linux 6.1.0-18-amd64", 18},  // the first dash wins, whatever follows
      {"Windows 10", 26},
      {"", 26},
      {"API-", 26},
      {"API-3", 26},
      {"API-3x", 26},
  };
  // 26 is also the fallback, so the rows that give 33 and 18 are the ones that prove digits are
  // read. "API-3" has too few characters after its dash and "API-3x" has a non-digit, so both fall
  // back instead of giving 3.
  for (const Case& c : cases) EXPECT_EQ(Initialiser::ParseApiLevel(c.text), c.level) << c.text;
}

TEST(StartUpSystem, TheFrameRateFollowsTheDisplayOnlyWhenAskedAndKnown) {
  ScreenSettings s;
  EXPECT_EQ(s.TargetFrameRate(144, 1), 60);  // not automatic: the default
  s.setFrameRateAutomatically = true;
  EXPECT_EQ(s.TargetFrameRate(144, 1), 144);
  // The rate is a fraction: 60000 / 1001 is about 59.94 and is cut to 59, not rounded to 60.
  EXPECT_EQ(s.TargetFrameRate(60000, 1001), 59);  // integer division
  EXPECT_EQ(s.TargetFrameRate(0, 1), 60);
  // A zero in either half means the rate is unknown. The denominator has to be tested before
  // dividing.
  EXPECT_EQ(s.TargetFrameRate(144, 0), 60);
  s.defaultFrameRate = ScreenSettings::AllowedFrameRates::Rate90;
  // The fallback follows defaultFrameRate and is not a fixed 60.
  EXPECT_EQ(s.TargetFrameRate(0, 0), 90);

  JsonReader reader("init_settings.json");
  // 75 is refused outright, not moved to the nearest allowed rate.
  EXPECT_FALSE(s.LoadFields(json::parse(R"({"defaultFrameRate": 75})"), reader));
  EXPECT_NE(reader.reason().find("defaultFrameRate: must be 30, 60, 90 or 120, not 75"), std::string::npos)
      << reader.reason();
}

}  // namespace
