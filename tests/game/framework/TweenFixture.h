// Test fixture for the tween engine: a fresh runtime per test with the start-up list
// capacities, and helpers that advance one list by hand with an exact step.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"

namespace tweentest {

inline engine::RuntimeOptions Options(double frameSeconds) {
  engine::RuntimeOptions o;
  o.clock = std::make_unique<engine::SteppedClock>(frameSeconds);
  return o;
}

class TweenFixture : public ::testing::Test {
 protected:
  explicit TweenFixture(double frameSeconds = 1.0 / 60.0) : rt(Options(frameSeconds)) {
    Tween::Init(300, 30, 0, false);
  }

  /// One pass of a list with the same scaled and unscaled step.
  static void Pass(float step, TweenType list = TweenType::Update) {
    Tween::RunPass(list, step, step);
  }

  engine::Runtime rt;
};

}  // namespace tweentest
