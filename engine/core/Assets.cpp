#include "engine/core/Assets.h"

#include <cstdlib>
#include <unordered_map>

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
int LineOf(const std::string& text, size_t byte) {
  int line = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i)
    if (text[i] == '\n') ++line;
  return line;
}
}  // namespace

bool Assets::ParseJson(const std::string& text, const std::string& label, nlohmann::json& out,
                       std::string& error) {
  try {
    out = nlohmann::json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is one past the offending character.
    size_t at = e.byte > 0 ? e.byte - 1 : 0;
    std::string what = e.what();
    size_t colon = what.find("syntax error");
    error = label + ":" + std::to_string(LineOf(text, at)) + ": " +
            (colon != std::string::npos ? what.substr(colon) : what);
    return false;
  }
}

bool Assets::TryLoadJson(const std::string& name, nlohmann::json& out, std::string& error) {
  std::string path = Paths::assetsPath() + name + ".json";
  std::string text;
  if (!ReadFile(path, text)) {
    error = path + ":0: the asset file is missing or unreadable";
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
