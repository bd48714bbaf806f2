// DesktopNotificationService: user timers that run notify-send, started on a worker.
#include "game/shell/DesktopNotificationService.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/Log.h"

extern char** environ;

namespace {

// Walks PATH one entry at a time: with "/usr/bin:/bin", the first pass tests "/usr/bin/<program>"
// and leaves "/bin" for the next. Empty entries are skipped, and a missing PATH counts as not
// found.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (dir.empty()) continue;
    const std::string full = dir + "/" + program;
    if (access(full.c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

// The thread starts running WorkerLoop at once. That is sound because worker_ is the last member
// declared, so the mutex, queue and flags it uses are already built; keep it last.
DesktopNotificationService::DesktopNotificationService() : worker_([this] { WorkerLoop(); }) {}

DesktopNotificationService::~DesktopNotificationService() {
  {
    // Set under the mutex so the worker can't test its wait condition, miss the change and then
    // sleep through the notify. The join returns only after the queue has drained.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

bool DesktopNotificationService::Available() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  bool session = bus && *bus;
  if (!session) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // Without a bus address in the environment, a "bus" entry in the runtime directory is accepted
    // instead; only its existence is tested, no connection is made.
    session = runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0;
  }
  return session && OnPath("systemd-run") && OnPath("systemctl") && OnPath("notify-send");
}

std::vector<std::string> DesktopNotificationService::ScheduleCommand(
    const ScheduledNotification& n, std::chrono::system_clock::time_point now) {
  // Whole seconds from now, rounded up, at least one: a timer never fires early.
  const double wait = std::chrono::duration<double>(n.fireTime - now).count();
  // A wait of 2.3 s becomes 3, and a fire time already past, say -5 s, becomes 1.
  const long long seconds = std::max(1LL, static_cast<long long>(std::ceil(wait)));
  // The "--" ends notify-send's options, so a title that begins with a dash is still shown as
  // text.
  return {"systemd-run",
          "--user",
          "--quiet",
          "--collect",
          "--on-active=" + std::to_string(seconds) + "s",
          std::string("--unit=") + kUnitName,
          "--timer-property=AccuracySec=1s",
          // Unloaded once it has fired, so the next schedule may use the name again.
          "--timer-property=RemainAfterElapse=no",
          "notify-send",
          "-a",
          "Pogovale",
          "--",
          n.title,
          n.text};
}

std::vector<std::string> DesktopNotificationService::CancelCommand() {
  return {"systemctl", "--user", "stop", std::string(kUnitName) + ".timer"};
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel&) {
  // The desktop has no channels: every notification goes to the session's notifier.
}

// The queue is first in, first out with a single worker, so a cancel followed by a schedule stops
// the old timer before the new one asks for the same unit name.
void DesktopNotificationService::CancelAllScheduled() { Enqueue({CancelCommand(), true}); }

// The delay is fixed here, at the call, not when the worker gets to it; time spent queued behind
// other programs makes the notification later, never earlier.
void DesktopNotificationService::Schedule(const ScheduledNotification& n) {
  Enqueue({ScheduleCommand(n, std::chrono::system_clock::now()), false});
}

void DesktopNotificationService::Enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DesktopNotificationService::Poll() {
  std::vector<std::string> messages;
  {
    std::lock_guard lock(mutex_);
    // Taken out in one swap so the logging happens without the lock and doesn't hold up the
    // worker.
    messages.swap(messages_);
  }
  for (const std::string& m : messages) engine::Log::Warning("[Notifications]: " + m);
}

bool DesktopNotificationService::WaitIdle(std::chrono::milliseconds timeout) {
  bool idle;
  {
    std::unique_lock lock(mutex_);
    idle = idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
  }
  // Called after the lock's scope has ended, since Poll takes the same non-recursive mutex. It
  // runs after a timeout too, so failures so far are logged either way.
  Poll();
  return idle;
}

// Holds the mutex except while a program runs, so callers can queue more work meanwhile.
void DesktopNotificationService::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) break;  // stopping, and everything asked for has run
    Job job = std::move(queue_.front());
    queue_.pop_front();
    // Set before unlocking: the queue may now be empty while its last job still runs, and WaitIdle
    // must not take that for idle.
    busy_ = true;
    lock.unlock();
    std::string failure = RunProgram(job);
    lock.lock();
    busy_ = false;
    // Stored before idle_ is notified, so the Poll inside WaitIdle finds the last job's failure.
    if (!failure.empty()) messages_.push_back(std::move(failure));
    if (queue_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

std::string DesktopNotificationService::RunProgram(const Job& job) {
  std::vector<char*> argv;
  argv.reserve(job.argv.size() + 1);
  // The pointers borrow the job's strings, which outlive the call; the list must end with a null
  // for the spawn.
  for (const std::string& a : job.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child's output goes nowhere: it must not write into the game's terminal.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // In a process group of its own: a Ctrl+C meant for the game does not cut it short.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno, hence strerror(error) below.
  const int error = posix_spawnp(&pid, argv[0], &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (error != 0) return std::string("could not start ") + argv[0] + ": " + std::strerror(error);

  // Reaped here, whatever happens: polled so a hung program can be killed.
  const auto deadline = std::chrono::steady_clock::now() + kProgramTimeout;
  int status = 0;
  for (;;) {
    // With WNOHANG the result is 0 while the child still runs, which falls through to the deadline
    // test and the short sleep.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return std::string("lost track of ") + argv[0] + ": " + std::strerror(errno);
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // After SIGKILL a blocking wait is enough to reap the child; it is repeated only when a
      // signal interrupts it.
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::string(argv[0]) + " did not finish in time and was stopped";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    const int code = WEXITSTATUS(status);
    // systemctl's 5: the timer was not loaded, so there was nothing to cancel.
    if (code == 0 || (job.cancel && code == 5)) return {};
    return std::string(argv[0]) + " ended with exit code " + std::to_string(code);
  }
  return std::string(argv[0]) + " was ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
