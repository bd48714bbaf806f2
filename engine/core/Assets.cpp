/*
 * Turns an asset name into a path, reads the file within a size limit and parses it, reporting
 * failures as text. RequireJson keeps each parsed document with its text and path in one map,
 * which ReaderFor then looks up, so an asset has to be required before its reader can quote lines.
 * When RequireJson can't load, it goes through Fatal, which calls the installed handler or ends
 * the process.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/StoredSettings.h"

namespace engine {

namespace {
struct Loaded {
  nlohmann::json doc;
  std::string text;  // for the lines of values a loader rejects
  std::string path;  // the file, as messages name it
};
std::unordered_map<std::string, Loaded>& Cache() {
  static std::unordered_map<std::string, Loaded> cache;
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

std::string Assets::PathOf(const std::string& name) { return Paths::assetsPath() + name + ".json"; }

bool Assets::TryLoadJson(const std::string& name, nlohmann::json& out, std::string& error) {
  std::string text;
  return TryLoadJson(name, out, text, error);
}

bool Assets::TryLoadJson(const std::string& name, nlohmann::json& out, std::string& text, std::string& error) {
  std::string path = PathOf(name);
  text.clear();
  if (!ReadFile(path, text, JsonLimits::kMaxBytes)) {
    error = path + ":0: the asset file is missing, unreadable or larger than " +
            std::to_string(JsonLimits::kMaxBytes) + " bytes";
    return false;
  }
  return ParseJson(text, path, out, error);
}

const nlohmann::json& Assets::RequireJson(const std::string& name) {
  auto it = Cache().find(name);
  if (it != Cache().end()) return it->second.doc;
  Loaded loaded;
  std::string error;
  // A failed load is not cached, so if the handler returns, the next call reads the file again.
  if (!TryLoadJson(name, loaded.doc, loaded.text, error)) {
    Fatal(error);
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return kEmpty;
  }
  loaded.path = PathOf(name);
  // The map never moves its elements when it grows, so the reference returned stays good until
  // ClearCache.
  return Cache().emplace(name, std::move(loaded)).first->second.doc;
}

JsonReader Assets::ReaderFor(const std::string& name) {
  auto it = Cache().find(name);
  // A loaded asset's path was kept, so reading it again at every scene build builds none.
  if (it != Cache().end()) return JsonReader(it->second.path, &it->second.text);
  // An asset that was not loaded gets a reader with its path but no text.
  return JsonReader(PathOf(name), nullptr);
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
