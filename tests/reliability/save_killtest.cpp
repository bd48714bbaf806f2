// Kill test of the save file: a child process saves growing records in a loop through
// the real save controller and writer thread; the parent kills it with SIGKILL at a
// random moment, then loads the file as the next start of the game would and checks it
// holds one complete record, no older than the last save the child saw finish and no
// newer than the last it handed over. Repeated --kills times (1,000 by default).
//
//   save_killtest [--kills N] [--dir DIR] [--seed S] [--max-delay-ms M]
//   save_killtest --child DIR        (the saving process; started by the parent)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/shell/SaveController.h"

extern char** environ;

namespace {

// The content of record n: a counter, 1..40 entries holding n, and a text that grows
// with n (up to about 48 KB, then starts small again).
int EntryCount(int n) { return 1 + n % 40; }
size_t PaddingBytes(int n) { return size_t(n % 750) * 64; }
std::string PaddingFor(int n) { return std::string(PaddingBytes(n), char('a' + n % 26)); }

void Say(const char* kind, int n) {
  char line[32];
  int len = std::snprintf(line, sizeof line, "%s %d\n", kind, n);
  ssize_t ignored = ::write(1, line, size_t(len));
  (void)ignored;
}

// Reads the record in the data directory as a start-up does. Returns its counter, or -1
// (with the reason) when the record is not one complete record of the child's.
int LoadAndCheck(std::string& why, bool& fromBackup, bool& damaged) {
  engine::LogCapture log;
  SaveController::Reset();
  SaveController::Initialise(false, false, 0.0f);
  fromBackup = log.Contains(engine::LogLevel::Warning, "restored from the backup");
  damaged = log.Count(engine::LogLevel::Error) > 0;
  int n = SaveController::GetSaveObject<SimpleIntSave>("seq")->Value();
  if (n == 0) return 0;  // nothing saved yet
  if (SaveController::GetSaveObject<SimpleStringSave>("padding")->Value() != PaddingFor(n)) {
    why = "padding of record " + std::to_string(n) + " does not match";
    return -1;
  }
  for (int i = 0; i < EntryCount(n); ++i)
    if (SaveController::GetSaveObject<SimpleIntSave>("e" + std::to_string(i))->Value() != n) {
      why = "entry " + std::to_string(i) + " of record " + std::to_string(n) + " does not match";
      return -1;
    }
  return n;
}

int Child(const std::string& dir) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  engine::Paths::SetPersistentDataPath(dir);
  SaveController::Initialise(false, false, 0.0f);
  auto* seq = SaveController::GetSaveObject<SimpleIntSave>("seq");
  auto* padding = SaveController::GetSaveObject<SimpleStringSave>("padding");
  int n = seq->Value();
  Say("r", n);
  for (;;) {
    ++n;
    seq->SetValue(n);
    padding->SetValue(PaddingFor(n));
    for (int i = 0; i < EntryCount(n); ++i) SaveController::GetSaveObject<SimpleIntSave>("e" + std::to_string(i))->SetValue(n);
    SaveController::ForceSave();
    Say("s", n);
    if (n % 4 == 0) {
      SaveController::WaitForWrites();
      Say("a", n);
    }
  }
}

struct ChildRun {
  int ready = -1, lastSubmitted = -1, lastAcked = -1, submitted = 0;
};

// Parses the child's lines ("r n", "s n", "a n").
void Parse(const std::string& text, ChildRun& run) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line cut by the kill
    char kind = text[at];
    int n = std::atoi(text.c_str() + at + 2);
    if (kind == 'r') run.ready = n;
    if (kind == 's') {
      run.lastSubmitted = n;
      ++run.submitted;
    }
    if (kind == 'a') run.lastAcked = n;
    at = end + 1;
  }
}

int Parent(int kills, const std::string& dir, uint64_t seed, int maxDelayMs) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Paths::SetPersistentDataPath(dir);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> delay(0, maxDelayMs * 1000);
  long totalSaves = 0, totalAcked = 0, failures = 0, backups = 0, damagedLoads = 0;
  int expectedAtLeast = 0;  // the last record known to be on disk
  auto start = std::chrono::steady_clock::now();
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  for (int k = 0; k < kills; ++k) {
    int out[2];
    if (::pipe(out) != 0) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string d = dir;
    char* argv[] = {self.data(), const_cast<char*>("--child"), d.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) != 0) return 2;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);

    // Wait for the child to have loaded the file, then kill it a random moment later.
    std::string text;
    char buf[4096];
    while (text.find('\n') == std::string::npos) {
      ssize_t got = ::read(out[0], buf, sizeof buf);
      if (got <= 0) break;
      text.append(buf, size_t(got));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(got));
    ::close(out[0]);

    ChildRun run;
    Parse(text, run);
    totalSaves += run.submitted;
    if (run.lastAcked > 0) {
      totalAcked += 1;
      expectedAtLeast = std::max(expectedAtLeast, run.lastAcked);
    }
    std::string why;
    bool fromBackup = false, damaged = false;
    int loaded = LoadAndCheck(why, fromBackup, damaged);
    SaveController::Reset();
    int newest = std::max(run.lastSubmitted, run.ready);
    if (loaded >= 0 && (loaded < expectedAtLeast || loaded > newest))
      why = "loaded record " + std::to_string(loaded) + ", expected " + std::to_string(expectedAtLeast) +
            ".." + std::to_string(newest);
    if (damaged) why += (why.empty() ? "" : "; ") + std::string("a file failed its check");
    backups += fromBackup;
    damagedLoads += damaged;
    if (!why.empty()) {
      ++failures;
      std::fprintf(stderr, "kill %d: %s\n", k + 1, why.c_str());
    }
    if (loaded > 0) expectedAtLeast = std::max(expectedAtLeast, loaded);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("save kill test: %d kills, %ld saves handed over, %ld children saw a save finish, "
              "%ld loads from the backup, %ld damaged files, %ld failures, last record %d, %.1f s\n",
              kills, totalSaves, totalAcked, backups, damagedLoads, failures, expectedAtLeast, seconds);
  std::printf("%ld passed, %ld failed\n", long(kills) - failures, failures);
  std::filesystem::remove_all(dir);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 1000, maxDelayMs = 25;
  uint64_t seed = 1;
  std::string dir = (std::filesystem::temp_directory_path() / ("pogo-killtest-" + std::to_string(::getpid()))).string();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--child" && i + 1 < argc) return Child(argv[i + 1]);
    if (a == "--kills" && i + 1 < argc) kills = std::atoi(argv[++i]);
    else if (a == "--dir" && i + 1 < argc) dir = argv[++i];
    else if (a == "--seed" && i + 1 < argc) seed = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--max-delay-ms" && i + 1 < argc) maxDelayMs = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: save_killtest [--kills N] [--dir DIR] [--seed S] [--max-delay-ms M]\n");
      return 2;
    }
  }
  return Parent(kills, dir, seed, maxDelayMs);
}
