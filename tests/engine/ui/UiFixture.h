// Shared fixture of the UI tests: a headless runtime with a stepped clock, a screen of a
// chosen size, and helpers to build widgets and tap them.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

namespace uitest {

struct UiTest : ::testing::Test {
  void SetUp() override {
    engine::Screen::SetSize(1280, 720);
    engine::Screen::SetSafeArea({});
    rt = std::make_unique<engine::Runtime>();
  }
  void TearDown() override {
    rt.reset();
    engine::Screen::SetSize(1280, 720);
    engine::Screen::SetSafeArea({});
  }
  /// A root canvas with a 1280x720 reference and the given match.
  engine::Canvas* MakeCanvas(int order = 0, float match = 0) {
    return engine::UIFactory::CreateCanvas("Canvas", order, {1280, 720}, match);
  }
  /// A rectangle of the given size centred at a point of its parent's rectangle given
  /// in the parent's anchor space (0..1).
  static engine::RectTransform* Place(engine::GameObject* go, engine::Vector2 anchor,
                                      engine::Vector2 size, engine::Vector2 offset = {}) {
    auto* r = engine::RectOf(go);
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(offset);
    return r;
  }
  /// Taps at a point given in UI world space (y up) and runs a frame.
  void TapWorld(engine::Vector2 p) {
    engine::Input::FeedTap({p.x, float(engine::Screen::height()) - p.y});
    rt->Frame();
  }
  /// Taps the centre of a rectangle.
  void Tap(engine::RectTransform* r) {
    const engine::Vector3 c = r->worldCenter();
    TapWorld({c.x, c.y});
  }
  std::unique_ptr<engine::Runtime> rt;
};

}  // namespace uitest
