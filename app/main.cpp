// pogovale: the game binary. Parses the command line, then runs the frame loop either in
// a window (real clock, vsync) or headless (no window, GL or audio; fixed frame time).
#include <CLI/CLI.hpp>
#include <SDL_video.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Assets.h"
#include "engine/core/EngineSettings.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/platform/DesktopGameServices.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "game/run/AutoPlayer.h"
#include "game/run/BalanceRecorder.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/SoundSet.h"
#include "game/shell/AppInfo.h"
#include "game/shell/Initialiser.h"
#include "game/shell/LocalNotifications.h"
#include "game/shell/QuitSequence.h"
#include "game/shell/SaveController.h"
#include "game/store/Currency.h"
#include "game/store/SkinPortraits.h"
#include "game/store/StoreController.h"
#include "game/ui/TextUtils.h"

namespace {

std::atomic<bool> gInterrupted{false};
// The first signal asks the frame loop to quit (through the quit routine); a second one, while
// that runs, ends the process at once.
void OnSignal(int) {
  if (gInterrupted.exchange(true)) std::_Exit(130);
}

struct Options {
  bool headless = false;
  uint64_t frames = 0;  // 0: until closed
  bool hasSeed = false;
  uint64_t seed = 0;
  std::string dataDir;
  std::string screenshot;
  std::string logLevel = "info";
  bool stats = false;
  bool fixedStep = false;  // a window stepped like a headless run
  double untilX = 0;       // 0: no stop at a distance
  std::string autoplay;  // "": no bot; "classic", "expert" or "casual"
  std::string balanceLog;
  int windowWidth = 0, windowHeight = 0;  // 0: the engine asset's size
  std::string skin;  // "": the skin the player chose
  std::string cloudDir;  // "": DATA/cloud
  std::string player;    // "": sign in through the dialog (or as "Player" with no one to ask)
};

// The game services on the cloud directory. Nobody answers a sign-in dialog in a headless
// or bot run, so those sign in as "Player"; stepped clocks get completions on the next
// frame, so a seed replays the same frames.
void InstallGameServices(const Options& opt) {
  engine::DesktopGameServicesOptions o;
  o.cloudDirectory = opt.cloudDir.empty() ? engine::Paths::persistentDataPath() + "cloud" : opt.cloudDir;
  if (!opt.player.empty()) {
    o.autoPlayerName = engine::DesktopGameServices::CleanPlayerName(opt.player).value_or("");
  } else if (opt.headless || !opt.autoplay.empty()) {
    o.autoPlayerName = "Player";
  }
  o.deliverOnNextFrame = opt.headless || opt.fixedStep;
  engine::game_services::Install(std::make_unique<engine::DesktopGameServices>(std::move(o)));
}

// "WIDTHxHEIGHT" with both at least 64; false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  uint64_t w = 0, h = 0;
  if (x == std::string::npos || !cli::ReadWholeNumber(text.substr(0, x), 64, 16384, w).empty() ||
      !cli::ReadWholeNumber(text.substr(x + 1), 64, 16384, h).empty())
    return false;
  width = int(w);
  height = int(h);
  return true;
}

// With no display SDL quietly draws off screen: a game nobody can see. Unless that driver
// was asked for (SDL_VIDEODRIVER, as tests do), it is refused.
bool NoDisplay() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// firstFrameMs: process start to the first drawn frame shown; negative (null) when none was.
void PrintStats(uint64_t frames, double wallSeconds, double firstFrameMs) {
  const std::string firstFrame = firstFrameMs < 0 ? "null" : fmt::format("{:.1f}", firstFrameMs);
  // The bests come from the save objects, so they carry over from earlier runs.
  int bestScore = 0, bestComboEver = 0, coins = 0, energy = 0;
  float bestDistance = 0.0f;
  // A run that ends during the start-up logo has not read the save file yet: read it now.
  if (!SaveController::IsSaveLoaded()) SaveController::Initialise(false, false);
  if (SaveController::IsSaveLoaded()) {
    if (auto* s = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_score)) bestScore = s->Value();
    if (auto* s = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_combo)) bestComboEver = s->Value();
    if (auto* s = SaveController::GetSaveObject<SimpleFloatSave>(SaveController::best_distance)) bestDistance = s->Value();
    if (auto* s = SaveController::GetSaveObject<Currency::Save>(Currency::SaveKey(Currency::Type::Coins))) coins = s->amount;
    if (auto* s = SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count)) energy = s->Value();
  }
  // The skin on the ball (the product last put on it: the game scene may be between two
  // builds when the figures are taken), and how often its perk fired.
  const std::string skinId = RunStats::skin.empty() ? "null" : nlohmann::json(RunStats::skin).dump();
  // The cloud copy as last committed or read, and the achievements the player holds.
  const Initialiser::CloudFigures cloud = Initialiser::ReadCloudFigures();
  auto orNull = [](int v) { return v < 0 ? std::string("null") : std::to_string(v); };
  std::printf("%s\n",
              fmt::format(R"({{"frames":{},"sim_seconds":{:.3f},"wall_seconds":{:.3f},)"
                          R"("score":{},"distance":{:.2f},"best_combo":{},"runs":{},"deaths":{},)"
                          R"("best_score":{},"best_combo_ever":{},"best_distance":{:.2f},"coins":{},"energy":{},)"
                          R"("cloud_energy":{},"cloud_gold":{},"achievements":{},"first_frame_ms":{},)"
                          R"("skin":{},"perks":{}}})",
                          frames, engine::Time::unscaledTime(), wallSeconds, RunStats::lastScore,
                          RunStats::distance, RunStats::bestCombo, RunStats::runs, RunStats::deaths,
                          bestScore, bestComboEver, bestDistance, coins, energy, orNull(cloud.energy), orNull(cloud.gold),
                          orNull(cloud.achievements), firstFrame, skinId, RunStats::perks)
                  .c_str());
  std::fflush(stdout);
}

int Run(const Options& opt) {
  using Clock = std::chrono::steady_clock;
  // Engine tuning comes from the "engine" asset; a broken asset stops start-up here.
  engine::EngineSettings cfg;
  const nlohmann::json& asset = engine::Assets::RequireJson("engine");
  engine::JsonReader reader = engine::Assets::ReaderFor("engine");
  if (!engine::EngineSettings::FromJson(asset, cfg, reader)) {
    engine::Assets::Fatal(reader.error());
    return 1;
  }

  // The sound set is synthesised on a helper thread while the window and GL context open.
  // A headless run plays nothing: the audio facade makes it silent, at its lengths, itself.
  std::optional<game::SoundSetPreparation> soundSet;
  if (!opt.headless) soundSet.emplace();
  std::optional<game::SkinPortraitPreparation> portraits;  // the store's cell pictures, drawn ahead
  if (!opt.headless) portraits.emplace();

  engine::RuntimeOptions ro;
  ro.headless = opt.headless;
  ro.cosmeticEffects = !opt.headless;  // a headless run never draws
  ro.clock = std::make_unique<engine::SteppedClock>(cfg.headlessFrameTime);
  ro.seed = opt.hasSeed ? opt.seed : (opt.headless ? 1 : uint64_t(std::random_device{}()));
  const uint64_t seed = ro.seed;
  if (!opt.headless && !opt.fixedStep) ro.clock = std::make_unique<engine::RealClock>();
  engine::Runtime runtime(std::move(ro));
  engine::Time::SetFixedDeltaTime(cfg.fixedDeltaTime);
  engine::Time::SetMaximumDeltaTime(cfg.maximumDeltaTime);
  runtime.maxFixedStepsPerFrame = cfg.maxFixedStepsPerFrame;

  engine::Window window;
  if (!opt.headless) {
    std::string error;
    engine::WindowOptions wo;
    wo.width = cfg.windowWidth;
    wo.height = cfg.windowHeight;
    if (opt.windowWidth > 0) {
      wo.width = opt.windowWidth;
      wo.height = opt.windowHeight;
    }
    wo.title = cfg.windowTitle;
    wo.vsync = cfg.vsync;
    if (!window.Open(wo, error)) {
      engine::Log::Error("Could not open the game window: " + error +
                         " (run with --headless where there is no display)");
      return 1;
    }
    if (NoDisplay()) {
      engine::Log::Error("There is no display to show the game on (DISPLAY and WAYLAND_DISPLAY are not set): "
                         "run with --headless, or set SDL_VIDEODRIVER=offscreen to draw off screen");
      return 3;
    }
    if (!engine::Renderer::Install(window, opt.screenshot).ready()) return 1;  // reason logged
    engine::Texture::AllowGpuOnly(true);  // one GL context for the whole run
  }

  engine::StoredSettings::Load(engine::Paths::persistentDataPath());
  LocalNotifications::InstallDefault(opt.headless);
  InstallGameServices(opt);
  // Web requests (the version check): a headless run has nobody to answer a prompt and
  // must not depend on a network or on thread timing, so it makes none.
  if (opt.headless)
    engine::http::Install(std::make_unique<engine::OfflineHttpClient>("no network in a headless run"));
  else
    engine::http::Install(std::make_unique<engine::CurlHttpClient>());
  game::RegisterScenes();
  StoreController::WearForSession(opt.skin);
  engine::SceneManager::LoadScene(0);
  if (!opt.autoplay.empty()) {
    AutoPlayer::Mode mode = AutoPlayer::Mode::Classic;
    AutoPlayer::ParseMode(opt.autoplay == "classic" ? "" : opt.autoplay, mode);
    AutoPlayer::Install(seed, mode);
  }
  if (!opt.balanceLog.empty() && !BalanceRecorder::Install(opt.balanceLog, seed, opt.autoplay)) return 1;
  runtime.LoadPendingScenesNow();  // the first frame shows the first scene, not black

  auto wallStart = Clock::now();
  uint64_t frames = 0;
  while (!gInterrupted && !runtime.quitRequested()) {
    if (opt.frames > 0 && frames >= opt.frames) break;
    if (!opt.headless) {
      if (!window.PumpEvents()) break;
    }
    runtime.Frame();
    ++frames;
    if (opt.untilX > 0 && RunStats::distance >= opt.untilX) break;
    if (!opt.headless) window.Present();  // paces itself when vsync has no effect
  }
  double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
  BalanceRecorder::Finish();
  if (!opt.headless && !opt.screenshot.empty() && !engine::Renderer::WriteScreenshot()) {
    engine::Log::Error("Could not write the screenshot " + opt.screenshot);
    return 1;
  }
  if (opt.stats) PrintStats(frames, wall, window.firstFrameMilliseconds());
  // Closing the window, a signal and the end of a --frames run all leave through the quit
  // routine, so the progress is on disk before the process ends.
  game::RunQuitRoutine(runtime, [&] {
    if (!opt.headless) window.PumpEvents();
    runtime.Frame();
    if (!opt.headless) window.Present();
  });
  engine::StoredSettings::Save();
  LocalNotifications::Install(nullptr);  // lets a notification still being handed over finish
  engine::game_services::Install(nullptr);  // writes what the cloud was still asked to
  engine::http::Install(nullptr);  // ends any request still running; no thread outlives main
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{"Pogovale: an endless one-tap arcade game"};
  app.add_flag("--headless", opt.headless, "Run with no window, GL or audio, at a fixed frame time");
  // Numbers are taken as text and checked here, so the messages state the ranges.
  std::string framesText, seedText;
  app.add_option("--frames", framesText,
                 "Stop after this many frames, 1 to " + std::to_string(cli::kMaxFrames) +
                     " (default: play until the window is closed)")
      ->check(CLI::Validator([](std::string& v) { return cli::CheckFrames(v); }, "1.." + std::to_string(cli::kMaxFrames)));
  app.add_option("--seed", seedText, "Seed of the random generator, 0 to 18446744073709551615 (replays a run)")
      ->check(CLI::Validator([](std::string& v) { return cli::CheckSeed(v); }, "0..2^64-1"));
  app.add_option("--data-dir", opt.dataDir, "Directory for the save file and settings")
      ->check(CLI::Validator([](std::string& v) { return cli::CheckDataDir(v); }, "DIR"));
  app.add_option("--cloud-dir", opt.cloudDir,
                 "Directory of the cloud copy, leaderboards and achievements (default: DATA/cloud), shared by two "
                 "data directories to play as one player on two devices")
      ->check(CLI::Validator([](std::string& v) { return cli::CheckCloudDir(v); }, "DIR"));
  app.add_option("--player", opt.player, "Sign in as this player, creating the account without the dialog")
      ->check(CLI::Validator([](std::string& v) { return cli::CheckPlayerName(v); }, "NAME"));
  bool version = false;
  app.add_flag("--version", version, "Print the game's version and exit");
  app.add_option("--log-level", opt.logLevel, "Lowest log level printed: info, warning or error")
      ->check(CLI::IsMember({"info", "warning", "error"}));
  app.add_option("--screenshot", opt.screenshot, "Save the last rendered frame as a PNG file");
  app.add_flag("--stats", opt.stats, "Print one JSON line of run figures at exit");
  app.add_option("--until-x", opt.untilX,
                 "Stop at the first frame the ball passes this x (with --screenshot: a picture of that moment)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--fixed-step", opt.fixedStep,
               "With a window, step the headless frame time instead of the clock: a seed plays the same "
               "frames as headless (screenshots of a chosen moment)");
  app.add_flag("--autoplay{classic}", opt.autoplay,
               "A bot plays: starts runs, taps, restarts after a game over; =expert plans its taps, "
               "=casual plays like a person (reaction time, aim error, misjudgements)")
      ->check(CLI::IsMember({"classic", "expert", "casual"}));
  app.add_option("--skin", opt.skin,
                 "Wear the store product with this id for the session, owned or not (e.g. skin_titan)");
  std::string language;
  app.add_option("--language", language, "Play in the language with this code (e.g. ko-KR), stored as the player's choice");
  app.add_option("--balance-log", opt.balanceLog, "Write one JSON line per finished run to this file (balance report)");
  std::string windowSize;
  app.add_option("--window", windowSize, "Window size as WIDTHxHEIGHT, e.g. 1024x768 (default: the engine asset's)")
      ->check(CLI::Validator(
          [](std::string& v) {
            int w, h;
            return ParseWindowSize(v, w, h) ? std::string() : "expected WIDTHxHEIGHT, each 64 to 16384, e.g. 1024x768";
          },
          "WxH"));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "pogovale: %s\n\n%s", e.what(), app.help().c_str());
    return 2;
  }

  if (version) {
    std::printf("Pogovale %.*s\n", int(AppInfo::kVersion.size()), AppInfo::kVersion.data());
    return 0;
  }
  if (!framesText.empty()) cli::ReadWholeNumber(framesText, 1, cli::kMaxFrames, opt.frames);
  if (!seedText.empty()) opt.hasSeed = cli::ReadWholeNumber(seedText, 0, UINT64_MAX, opt.seed).empty();
  if (!windowSize.empty()) ParseWindowSize(windowSize, opt.windowWidth, opt.windowHeight);
  if (opt.headless && !opt.screenshot.empty()) {
    std::fprintf(stderr, "pogovale: --screenshot needs a window; a headless run draws nothing\n\n%s",
                 app.help().c_str());
    return 2;
  }

  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(opt.logLevel, level);
  engine::Log::SetMinimumLevel(level);
  if (!opt.skin.empty()) {
    const std::vector<std::string> ids = StoreController::ProductIdsOf(engine::Assets::RequireJson("store_database"));
    if (std::find(ids.begin(), ids.end(), opt.skin) == ids.end()) {
      std::string known;
      for (const std::string& id : ids) known += (known.empty() ? "" : ", ") + id;
      std::fprintf(stderr, "pogovale: --skin: no skin has the id \"%s\"; the ids are: %s\n", opt.skin.c_str(),
                   known.c_str());
      return 2;
    }
  }
  if (!language.empty()) {
    TextUtils::EnsureLocaleTable();
    if (engine::Localization::FindLocale(language) < 0) {
      std::string known;
      for (const engine::Locale& l : engine::Localization::AvailableLocales()) known += (known.empty() ? "" : ", ") + l.code;
      std::fprintf(stderr, "pogovale: --language: no language has the code \"%s\"; the codes are: %s\n",
                   language.c_str(), known.c_str());
      return 2;
    }
    Initialiser::SessionLanguage = language;
  }
  if (!opt.dataDir.empty() && !engine::Paths::SetPersistentDataPath(opt.dataDir)) return 1;
  if (!opt.cloudDir.empty() && !engine::Paths::CreateDirectories(opt.cloudDir)) {
    std::fprintf(stderr, "pogovale: --cloud-dir: can't make the directory %s: %s\n", opt.cloudDir.c_str(),
                 std::strerror(errno));
    return 1;
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return Run(opt);
}
