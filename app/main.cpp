// pogovale: the game binary. Parses the command line, then runs the frame loop either in
// a window (real clock, vsync) or headless (no window, GL or audio; fixed frame time).
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/run/AutoPlayer.h"
#include "game/run/BalanceRecorder.h"
#include "game/run/RunStats.h"
#include "game/scenes/Scenes.h"

namespace {

std::atomic<bool> gInterrupted{false};
void OnSignal(int) { gInterrupted = true; }

struct Options {
  bool headless = false;
  long frames = 0;  // 0: until closed
  long long seed = -1;
  std::string dataDir;
  std::string screenshot;
  std::string logLevel = "info";
  bool stats = false;
  bool fixedStep = false;  // a window stepped like a headless run
  double untilX = 0;       // 0: no stop at a distance
  std::string autoplay;  // "": no bot; "classic", "expert" or "casual"
  std::string balanceLog;
  int windowWidth = 0, windowHeight = 0;  // 0: the engine asset's size
};

// "WIDTHxHEIGHT" with both at least 64; false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
  if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

void PrintStats(long frames, double wallSeconds) {
  std::printf("%s\n",
              fmt::format(R"({{"frames":{},"sim_seconds":{:.3f},"wall_seconds":{:.3f},)"
                          R"("score":{},"distance":{:.2f},"best_combo":{},"runs":{},"deaths":{}}})",
                          frames, engine::Time::unscaledTime(), wallSeconds, RunStats::lastScore,
                          RunStats::distance, RunStats::bestCombo, RunStats::runs, RunStats::deaths)
                  .c_str());
  std::fflush(stdout);
}

int Run(const Options& opt) {
  using Clock = std::chrono::steady_clock;
  // Engine tuning comes from the "engine" asset; a broken asset stops start-up here.
  const nlohmann::json& cfg = engine::Assets::RequireJson("engine");
  const nlohmann::json& tcfg = cfg.value("time", nlohmann::json::object());
  const nlohmann::json& wcfg = cfg.value("window", nlohmann::json::object());

  engine::RuntimeOptions ro;
  ro.headless = opt.headless;
  ro.clock = std::make_unique<engine::SteppedClock>(cfg.value("headlessFrameTime", 1.0 / 60.0));
  ro.seed = opt.seed >= 0 ? uint64_t(opt.seed)
                          : (opt.headless ? 1 : uint64_t(std::random_device{}()));
  const uint64_t seed = ro.seed;
  if (!opt.headless && !opt.fixedStep) ro.clock = std::make_unique<engine::RealClock>();
  engine::Runtime runtime(std::move(ro));
  engine::Time::SetFixedDeltaTime(tcfg.value("fixedDeltaTime", 0.02f));
  engine::Time::SetMaximumDeltaTime(tcfg.value("maximumDeltaTime", 1.0f / 3.0f));
  runtime.maxFixedStepsPerFrame = tcfg.value("maxFixedStepsPerFrame", 17);

  engine::Window window;
  if (!opt.headless) {
    std::string error;
    engine::WindowOptions wo;
    wo.width = wcfg.value("width", wo.width);
    wo.height = wcfg.value("height", wo.height);
    if (opt.windowWidth > 0) {
      wo.width = opt.windowWidth;
      wo.height = opt.windowHeight;
    }
    wo.title = wcfg.value("title", wo.title);
    wo.vsync = wcfg.value("vsync", wo.vsync);
    if (!window.Open(wo, error)) {
      engine::Log::Error("Could not open the game window: " + error +
                         " (run with --headless where there is no display)");
      return 1;
    }
    if (!engine::Renderer::Install(window, opt.screenshot).ready()) return 1;  // reason logged
  }

  engine::StoredSettings::Load(engine::Paths::persistentDataPath());
  game::RegisterScenes();
  engine::SceneManager::LoadScene(0);
  if (!opt.autoplay.empty()) {
    AutoPlayer::Mode mode = AutoPlayer::Mode::Classic;
    AutoPlayer::ParseMode(opt.autoplay == "classic" ? "" : opt.autoplay, mode);
    AutoPlayer::Install(seed, mode);
  }
  if (!opt.balanceLog.empty() && !BalanceRecorder::Install(opt.balanceLog, seed, opt.autoplay)) return 1;

  auto wallStart = Clock::now();
  long frames = 0;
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
  engine::StoredSettings::Save();
  if (!opt.headless && !opt.screenshot.empty() && !engine::Renderer::WriteScreenshot()) {
    engine::Log::Error("Could not write the screenshot " + opt.screenshot);
    return 1;
  }
  if (opt.stats) PrintStats(frames, wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App app{"Pogovale: an endless one-tap arcade game"};
  app.add_flag("--headless", opt.headless, "Run with no window, GL or audio, at a fixed frame time");
  app.add_option("--frames", opt.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
  app.add_option("--seed", opt.seed, "Seed of the random generator (replays a run)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--data-dir", opt.dataDir, "Directory for the save file and settings");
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
  app.add_option("--balance-log", opt.balanceLog, "Write one JSON line per finished run to this file (balance report)");
  std::string windowSize;
  app.add_option("--window", windowSize, "Window size as WIDTHxHEIGHT, e.g. 1024x768 (default: the engine asset's)")
      ->check(CLI::Validator(
          [](std::string& v) {
            int w, h;
            return ParseWindowSize(v, w, h) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1024x768";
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

  if (!windowSize.empty()) ParseWindowSize(windowSize, opt.windowWidth, opt.windowHeight);
  if (opt.headless && !opt.screenshot.empty()) {
    std::fprintf(stderr, "pogovale: --screenshot needs a window; a headless run draws nothing\n\n%s",
                 app.help().c_str());
    return 2;
  }

  engine::LogLevel level = engine::LogLevel::Info;
  engine::Log::ParseLevel(opt.logLevel, level);
  engine::Log::SetMinimumLevel(level);
  if (!opt.dataDir.empty() && !engine::Paths::SetPersistentDataPath(opt.dataDir)) return 1;

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return Run(opt);
}
