/*
 * Reads the engine asset section by section through a checked reader, which collects failures and
 * knows the path of the section being read. Values go into a copy that replaces the caller's
 * settings only if nothing was rejected.
 */
#include "engine/core/EngineSettings.h"

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

namespace engine {

bool EngineSettings::FromJson(const nlohmann::json& asset, EngineSettings& out, JsonReader& r) {
  if (!r.IsObject(asset, "the engine settings")) return false;
  // Starting from the caller's values lets a missing member keep what was there.
  EngineSettings s = out;
  static const nlohmann::json kNone = nlohmann::json::object();
  auto section = [&](const char* key) -> const nlohmann::json& {
    // A missing section reads as a shared empty object, static because a reference to it is
    // returned.
    auto it = asset.find(key);
    if (it == asset.end()) return kNone;
    r.Push(key);
    r.IsObject(*it, "a section");
    r.Pop();
    return *it;
  };
  const nlohmann::json& window = section("window");
  r.Push("window");
  r.Int(window, "width", s.windowWidth, kMinWindowSide, kMaxWindowSide);
  r.Int(window, "height", s.windowHeight, kMinWindowSide, kMaxWindowSide);
  r.String(window, "title", s.windowTitle, kMaxTitleLength);
  r.Bool(window, "vsync", s.vsync);
  r.Pop();
  const nlohmann::json& time = section("time");
  r.Push("time");
  r.Float(time, "fixedDeltaTime", s.fixedDeltaTime, kMinStep, kMaxStep);
  r.Float(time, "maximumDeltaTime", s.maximumDeltaTime, kMinStep, kMaxFrameTime);
  r.Int(time, "maxFixedStepsPerFrame", s.maxFixedStepsPerFrame, 1, kMaxFixedStepsPerFrame);
  r.Pop();
  r.Double(asset, "headlessFrameTime", s.headlessFrameTime, kMinStep, kMaxFrameTime);
  // One check here covers the sections and the top-level member alike.
  if (r.failed()) return false;
  out = s;
  return true;
}

}  // namespace engine
