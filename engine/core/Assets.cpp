#include "engine/core/Assets.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StoredSettings.h"

namespace engine {

namespace {
std::unordered_map<std::string, nlohmann::json>& Cache() {
  static std::unordered_map<std::string, nlohmann::json> cache;
  return cache;
}
std::function<void(const std::string&)>& FatalHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}
}  // namespace

bool Assets::ParseJson(const std::string& text, const std::string& label, nlohmann::json& out,
                       std::string& error) {
  return ParseJsonText(text, label, out, error);
}

bool Assets::TryLoadJson(const std::string& name, nlohmann::json& out, std::string& error) {
  std::string path = Paths::assetsPath() + name + ".json";
  std::string text;
  if (!ReadFile(path, text, JsonLimits::kMaxBytes)) {
    error = path + ":0: the asset file is missing, unreadable or larger than " +
            std::to_string(JsonLimits::kMaxBytes) + " bytes";
    return false;
  }
  return ParseJson(text, path, out, error);
}

const nlohmann::json& Assets::RequireJson(const std::string& name) {
  auto it = Cache().find(name);
  if (it != Cache().end()) return it->second;
  nlohmann::json doc;
  std::string error;
  if (!TryLoadJson(name, doc, error)) {
    Fatal(error);
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return kEmpty;
  }
  return Cache().emplace(name, std::move(doc)).first->second;
}

void Assets::ClearCache() { Cache().clear(); }

void Assets::SetFatalHandler(std::function<void(const std::string&)> handler) {
  FatalHandler() = std::move(handler);
}

void Assets::Fatal(const std::string& error) {
  Log::Error("Start-up stopped: " + error);
  if (FatalHandler()) {
    FatalHandler()(error);
    return;
  }
  std::exit(1);
}

}  // namespace engine
