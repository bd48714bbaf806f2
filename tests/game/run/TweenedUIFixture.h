// Test fixture for widgets animated by tweens: a fresh runtime stepping 1/60 s a frame with
// the tween engine on it, and a helper that steps frames until some time has passed.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"

struct TweenedUIFixture : ::testing::Test {
  engine::LogCapture log;  // first: keeps the widgets' log lines out of the test output
  engine::Runtime rt;      // 1/60 s per frame

  TweenedUIFixture() {
    engine::GameObject::Create("services")->AddComponent<Tween>();
    Tween::Init(100, 20, 20, false);
  }

  float Now() const { return float(engine::Time::time()); }
  /// Steps frames until `seconds` have passed since `from`.
  void StepTo(float from, float seconds) {
    while (Now() - from < seconds - 1e-4f) rt.Frame();
  }
};
