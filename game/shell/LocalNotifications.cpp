// LocalNotifications: the installed service and the log-only implementation.
#include "game/shell/LocalNotifications.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "game/shell/DesktopNotificationService.h"
#include "game/shell/GlobalSave.h"

using engine::Log;

void LogNotificationService::RequestPermission(const std::string& permission) {
  Log::Info("[Notifications]: permission asked for: " + permission);
}

void LogNotificationService::RegisterChannel(const NotificationChannel& channel) {
  Log::Info("[Notifications]: channel " + channel.id + " (" + channel.name + ")");
}

void LogNotificationService::CancelAllScheduled() { Log::Info("[Notifications]: scheduled ones cancelled"); }

void LogNotificationService::Schedule(const ScheduledNotification& n) {
  Log::Info("[Notifications]: would show \"" + n.title + "\" / \"" + n.text + "\" at " +
            FormatLocalDateTime(n.fireTime) + " (log only: nothing is scheduled)");
}

namespace LocalNotifications {

namespace {
// The static is built at the first call, so the owner exists whichever code asks first; it starts
// out null.
std::unique_ptr<INotificationService>& Installed() {
  static std::unique_ptr<INotificationService> service;
  return service;
}
}  // namespace

// The log-only service is created on demand, which also covers Install having been given null. The
// reference lasts only while that service stays installed.
INotificationService& Service() {
  auto& s = Installed();
  if (!s) s = std::make_unique<LogNotificationService>();
  return *s;
}

// Ownership of the old service passes to the caller, so ignoring the result destroys it. The
// result is null when nothing was installed or created before.
std::unique_ptr<INotificationService> Install(std::unique_ptr<INotificationService> service) {
  std::unique_ptr<INotificationService> previous = std::move(Installed());
  Installed() = std::move(service);
  return previous;
}

// The tests short-circuit: a headless or forced run never asks whether the desktop service is
// available.
void InstallDefault(bool headless) {
  const char* forced = std::getenv("POGOVALE_NOTIFICATIONS");
  const bool logOnly = forced && std::strcmp(forced, "log") == 0;
  // A headless run is a simulation nobody watches: it schedules nothing on the desktop.
  if (!headless && !logOnly && DesktopNotificationService::Available()) {
    Install(std::make_unique<DesktopNotificationService>());
    Log::Info("[Notifications]: scheduled through the user's service manager");
    return;
  }
  Install(std::make_unique<LogNotificationService>());
  // The reasons are tried in order, so a headless run with the variable set to "log" reports
  // "headless run".
  Log::Info(std::string("[Notifications]: log only (") +
            (headless ? "headless run" : logOnly ? "POGOVALE_NOTIFICATIONS=log" : "no user session manager") + ")");
}

}  // namespace LocalNotifications
