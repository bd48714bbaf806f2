// EngineSettings: the "engine" asset, the window and frame-time settings the game binary
// starts with.
//
//   { "window": { "width": 1280, "height": 720, "title": "Pogovale", "vsync": true },
//     "time": { "fixedDeltaTime": 0.02, "maximumDeltaTime": 0.333, "maxFixedStepsPerFrame": 17 },
//     "headlessFrameTime": 0.016666667 }
//
// Every member is optional (the defaults below stand); a member of the wrong type or
// outside its limits rejects the asset with file, line and reason.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class JsonReader;

struct EngineSettings {
  // Limits, checked by FromJson.
  static constexpr int kMinWindowSide = 64, kMaxWindowSide = 16384;  // as --window
  static constexpr size_t kMaxTitleLength = 200;
  /// A fixed step from 1 ms to 0.1 s: shorter starves the frame, longer breaks the physics.
  static constexpr double kMinStep = 0.001, kMaxStep = 0.1;
  /// One frame's time is capped at one second at most.
  static constexpr double kMaxFrameTime = 1.0;
  static constexpr int kMaxFixedStepsPerFrame = 100;

  int windowWidth = 1280;
  int windowHeight = 720;
  std::string windowTitle = "Pogovale";
  bool vsync = true;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int maxFixedStepsPerFrame = 17;
  double headlessFrameTime = 1.0 / 60.0;

  /// Reads the asset's JSON into out; false (reason in the reader) when a value is rejected.
  static bool FromJson(const nlohmann::json& asset, EngineSettings& out, JsonReader& reader);
};

}  // namespace engine
