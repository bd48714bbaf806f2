// Initialiser: the version check against the application's store page, the store page
// itself, and the in-app update routine over the store's update service.
#include <fmt/format.h>

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Regex.h"
#include "engine/platform/UpdateService.h"
#include "engine/platform/UrlOpener.h"
#include "game/shell/Initialiser.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;

namespace {

// The two layouts of the store page: the older one shows the version after a "Current
// Version" heading; the newer one carries it in a script array ([[["1.2.3"]]).
constexpr std::string_view kCurrentVersionPattern = R"re(Current Version.+?>([\d.-]+)<\/span>)re";
constexpr std::string_view kNewLayoutPattern = R"re(\[\[\["([\d-.]+?)"\]\])re";

// The check runs while the busy layer holds the menu: a slow store must not hold it long.
constexpr long kVerifyConnectTimeoutMs = 4000;
constexpr long kVerifyTotalTimeoutMs = 8000;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// "Error: " + text, built on the stack: the check runs at every scene start, and a run with
// no network must allocate nothing for it.
void LogRequestError(std::string_view text) {
  char line[512];
  const auto end = fmt::format_to_n(line, sizeof line, "Error: {}", text).out;
  Log::Error(std::string_view(line, size_t(end - line)));
}

// Ends the check's hold on the busy layer and its request, also when the routine is
// dropped half-way (its owner, the game scene, went first).
struct VerifyHold {
  std::shared_ptr<HttpRequest> request;
  bool overlayShown = false;
  void Release() {
    if (request && !request->isDone()) request->Abort();
    request.reset();
    if (overlayShown) UIBusyOverlay::Hide();
    overlayShown = false;
  }
  ~VerifyHold() { Release(); }
};

}  // namespace

std::optional<std::array<int, 3>> Initialiser::VersionParser(std::string_view text) {
  std::array<int, 3> parts{};
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty()) return std::nullopt;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), parts[i]);
    if (ec != std::errc{} || end != part.data() + part.size() || parts[i] < 0) return std::nullopt;
    if (dot == std::string_view::npos) {
      if (i + 1 < parts.size()) return std::nullopt;
      text = {};
    } else {
      text.remove_prefix(dot + 1);
    }
  }
  return parts;
}

std::string Initialiser::FindPublishedVersion(std::string_view page) {
  // Compiled once for the application's life.
  static Regex currentVersion(kCurrentVersionPattern);
  static Regex newLayout(kNewLayoutPattern);
  std::string_view group;
  if (currentVersion.Search(page, group)) {
    std::string version(Trim(group));
    Log::Info("Latest Version: " + version);
    return version;
  }
  if (newLayout.Search(page, group)) {
    std::string version(Trim(group));
    Log::Info("Latest Version (New Layout): " + version);
    return version;
  }
  Log::Warning("Version information not found.");
  return {};
}

std::string Initialiser::StorePageAddress(std::string_view bundleId) const {
  return storeAddress + "details?id=" + UrlEncode(bundleId);
}

void Initialiser::OnGotoPlayStore(std::string_view bundleId) { OpenURL(StorePageAddress(bundleId)); }

Routine Initialiser::AppVerify(std::string_view bundleId) {
  std::string published;
  VerifyHold hold;
  UIBusyOverlay::Show(UIBusyOverlay::kWaitMessage);
  hold.overlayShown = true;
  HttpClient& client = http::Current();
  if (client.IsOffline()) {
    LogRequestError(client.OfflineError());
  } else {
    HttpRequestOptions options;
    options.url = StorePageAddress(bundleId);
    options.httpsOnly = true;
    options.connectTimeoutMs = kVerifyConnectTimeoutMs;
    options.totalTimeoutMs = kVerifyTotalTimeoutMs;
    hold.request = client.Send(std::move(options));
    HttpRequest* request = hold.request.get();
    co_await WaitUntil([request] { return request->isDone(); });
    if (request->result() == HttpResult::Success)
      published = FindPublishedVersion(request->text());
    else
      LogRequestError(request->error());
  }
  hold.Release();

  const auto latest = VersionParser(published);
  const auto installed = VersionParser(installedVersion);
  if (!latest || !installed) co_return;
  // Any difference prompts, an installed build newer than the store's too.
  if (*latest == *installed) co_return;
  IsAppUpdateVersion = true;
  UISystemPopup::ShowPopup(PopupType::CONFIRM_CANCEL, "PopupMsg_NewVersion", "PopupButton_OK", "PopupButton_No",
                           [this] { OnGotoPlayStore(kApplicationId); }, nullptr);
}

Routine Initialiser::CheckForUpdate() {
  isAppUpdating = true;
  appUpdateManager = &update_service::Current();
  AppUpdateManager* manager = appUpdateManager;
  // Whatever way the routine ends, the flag and the service go with it.
  struct Done {
    Initialiser* self;
    ~Done() {
      self->isAppUpdating = false;
      self->appUpdateManager = nullptr;
    }
  } done{this};

  std::shared_ptr<AppUpdateInfoOperation> info = manager->GetAppUpdateInfo();
  co_await WaitUntil([op = info.get()] { return op->IsDone(); });
  if (info->Failed()) {
    Log::Error("Update Error..");
    co_return;
  }
  switch (info->info.availability) {
    case UpdateAvailability::UpdateAvailable: {
      Log::Info("Update Avaliable - Start Update");
      std::shared_ptr<AppUpdateRequest> update =
          manager->StartUpdate(info->info, AppUpdateOptions::ImmediateAppUpdateOptions(true));
      // Each status is logged once, when the update enters it.
      UpdateStatus logged = UpdateStatus::Pending;
      while (!update->IsDone()) {
        const UpdateStatus status = update->Status();
        if (status != logged) {
          if (status == UpdateStatus::Downloading) Log::Info("AppUpdate Downloading..");
          if (status == UpdateStatus::Downloaded) Log::Info("AppUpdate Downloaded!!");
          logged = status;
        }
        co_await NextFrame();
      }
      if (update->Status() != UpdateStatus::Done) {
        // A failed or cancelled flow has nothing to install.
        Log::Error("Update Error..");
        co_return;
      }
      std::shared_ptr<UpdateOperation> complete = manager->CompleteUpdate();
      co_await WaitUntil([op = complete.get()] { return op->IsDone(); });
      if (complete->Failed()) Log::Error("Update Error..");
      break;
    }
    case UpdateAvailability::UpdateNotAvailable:
      Log::Info("Update Not Avaliable - No Update");
      break;
    default:
      Log::Info("Update Unknown");
      break;
  }
}
