// The follow camera and its shake: the aspect-ratio table (exact entries, blends between
// entries, screens beyond the table), the shipped table's framing on every common screen
// shape, the framings, the speed-dependent pull-back, the shake's fade in and out, and the
// names of the screen shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/run/ScreenRatio.h"
#include "game/run/CameraController.h"
#include "game/run/CameraShake.h"
#include "RunFixture.h"

using namespace engine;
using Settings = CameraController::AspectRatioSettings;

namespace {

// Restores the headless screen size after a test that changed it.
struct ScreenSize {
  ScreenSize(int w, int h) { Screen::SetSize(w, h); }
  ~ScreenSize() { Screen::SetSize(1280, 720); }
};

// A camera rig as the game scene builds it: the controller on the rig, the camera (with
// its shake) inside, and a stand-in ball to follow.
struct Rig {
  CameraController* controller = nullptr;
  Camera* camera = nullptr;
  CameraShake* shake = nullptr;
  GameObject* ball = nullptr;

  explicit Rig(std::vector<Settings> table = {}, const nlohmann::json* asset = nullptr) {
    BuildScope scope;
    ball = GameObject::Create("Ball");
    GameObject* rig = GameObject::Create("CameraRig");
    controller = rig->AddComponent<CameraController>();
    GameObject* cam = GameObject::Create("Main Camera", rig->transform());
    camera = cam->AddComponent<Camera>();
    shake = cam->AddComponent<CameraShake>();
    controller->cameraRef = camera;
    controller->cameraShake = shake;
    controller->target = ball->transform();
    controller->aspectRatiosSettings.assign(table.begin(), table.end());
    if (asset) controller->LoadSettings(*asset);
  }
};

Settings Entry(float ratio, float offset) {
  Settings s;
  s.aspectRatio = ratio;
  s.disablerOffsetX = -offset;
  s.normalOffsetX = offset;
  s.normalOffsetZ = -offset;
  s.relaxOffsetZ = offset * 0.5f;
  s.storeOffsetX = offset * 0.25f;
  return s;
}

TEST(CameraAspectTable, PicksOrBlendsTheEntriesAroundTheScreen) {
  LogCapture log;
  Runtime rt;
  // Entries as a designer might list them: not sorted.
  Rig rig({Entry(1.78f, 10), Entry(2.0f, 20), Entry(1.33f, 4)});
  ASSERT_EQ(rig.controller->aspectRatiosSettings.front().aspectRatio, 2.0f);  // widest first
  struct Case {
    float aspect;
    float offset;
  };
  const Case cases[] = {
      {1.9f, 10 + 10 * (0.12f / 0.22f)},  // 0.545 of the way from 1.78 to 2.0
      {2.0f, 20},                         // exact
      {1.78f, 10},                        // exact
      {1.5f, 4 + 6 * (0.17f / 0.45f)},    // between the two narrower entries
      {2.6f, 20},                         // wider than every entry: the widest
      {1.0f, 4},                          // narrower than every entry: the narrowest
  };
  for (const Case& c : cases) {
    Settings s;
    ASSERT_TRUE(rig.controller->SettingsForAspect(c.aspect, s));
    EXPECT_NEAR(s.normalOffsetX, c.offset, 1e-3f) << c.aspect;
    EXPECT_NEAR(s.normalOffsetZ, -c.offset, 1e-3f) << c.aspect;
    EXPECT_NEAR(s.disablerOffsetX, -c.offset, 1e-3f) << c.aspect;
    EXPECT_NEAR(s.relaxOffsetZ, c.offset * 0.5f, 1e-3f) << c.aspect;
    EXPECT_NEAR(s.storeOffsetX, c.offset * 0.25f, 1e-3f) << c.aspect;
  }
  // A blend keeps the record's default label and ratio.
  Settings blend = Settings::GetInterpolatedSettings(Entry(1, 0), Entry(2, 10), 2.0f);
  EXPECT_EQ(blend.normalOffsetX, 10);  // k limited to 1
  EXPECT_EQ(blend.ratio, "new ratio");
  EXPECT_EQ(blend.aspectRatio, 0);
}

// Equal ratios keep the order the table lists them in: the first of them is the one used.
TEST(CameraAspectTable, SortsWidestFirstKeepingTheOrderOfEqualRatios) {
  LogCapture log;
  Runtime rt;
  std::vector<Settings> table;
  const std::pair<float, const char*> listed[] = {{1.5f, "a"}, {2.0f, "wide"}, {1.5f, "b"}, {1.0f, "narrow"}, {1.5f, "c"}};
  for (auto [ratio, label] : listed) {
    table.push_back(Entry(ratio, 1));
    table.back().ratio = label;
  }
  Rig rig(table);
  std::vector<std::string> order;
  for (const Settings& e : rig.controller->aspectRatiosSettings) order.push_back(e.ratio);
  EXPECT_EQ(order, (std::vector<std::string>{"wide", "a", "b", "c", "narrow"}));
}

TEST(CameraAspectTable, AppliesForTheScreenAndTellsTheRecycler) {
  LogCapture log;
  Runtime rt;
  ScreenSize screen(1900, 1000);  // 1.9
  static float disablerX = 0;
  static Disabler* disablerSeen = nullptr;
  CameraController::setDisablerOffsetX = [](Disabler* d, float x) {
    disablerSeen = d;
    disablerX = x;
  };
  Rig rig({Entry(1.78f, 10), Entry(2.0f, 20), Entry(1.33f, 4)});
  // No disabler: nothing is written.
  EXPECT_EQ(disablerSeen, nullptr);
  auto* fake = reinterpret_cast<Disabler*>(&disablerX);
  rig.controller->disabler = fake;
  rig.controller->InitializeAspectRatioSettings();
  EXPECT_NEAR(rig.controller->normalOffsetX, 15.4545f, 1e-3f);
  EXPECT_NEAR(rig.controller->normalOffsetZ, -15.4545f, 1e-3f);
  EXPECT_NEAR(rig.controller->relaxOfsetZ, 7.7273f, 1e-3f);
  EXPECT_EQ(disablerSeen, fake);
  EXPECT_NEAR(disablerX, -15.4545f, 1e-3f);
  CameraController::setDisablerOffsetX = nullptr;
}

TEST(CameraAspectTable, EmptyTableKeepsTheOffsets) {
  LogCapture log;
  Runtime rt;
  ScreenSize screen(1024, 768);
  Rig rig;
  EXPECT_EQ(rig.controller->normalOffsetX, 6.5f);
  EXPECT_EQ(rig.controller->normalOffsetZ, -9.0f);
  Settings s;
  EXPECT_FALSE(rig.controller->SettingsForAspect(1.33f, s));
}

TEST(CameraAspectTable, WindowChangingShapeTakesTheNewOffsets) {
  LogCapture log;
  Runtime rt;
  Rig rig({Entry(1.7778f, 10), Entry(1.3333f, 4)});
  EXPECT_NEAR(rig.controller->normalOffsetX, 10, 1e-3f);  // 1280x720 is 1.77778
  ScreenSize screen(1024, 768);
  rt.Frame();
  EXPECT_NEAR(rig.controller->normalOffsetX, 4, 1e-3f);
}

// The shipped table keeps the ball about 15 % in from the left edge and shows at least a
// dozen columns ahead, from 4:3 tablets to 21:9 phones, at rest and at full pull-back.
TEST(CameraAspectTable, ShippedTableFramesTheBallOnEveryCommonScreen) {
  LogCapture log;
  nlohmann::json asset;
  std::string error;
  ASSERT_TRUE(Assets::TryLoadJson("camera", asset, error)) << error;
  struct Shape {
    int w, h;
  };
  for (Shape s : {Shape{1024, 768}, Shape{2048, 1536}, Shape{1440, 960}, Shape{1280, 800},
                  Shape{1280, 768}, Shape{1280, 720}, Shape{1920, 1080}, Shape{2160, 1080},
                  Shape{2340, 1080}, Shape{2400, 1080}, Shape{2560, 1080}, Shape{3440, 1440}}) {
    Runtime rt;
    ScreenSize screen(s.w, s.h);
    Rig rig({}, &asset);
    CameraController* c = rig.controller;
    c->OnGameStarted();
    rig.ball->transform()->SetPosition({100, 1, 0});
    for (float zAdd : {c->speedDependMinZAddition, c->speedDependMaxZAddition}) {
      c->transform()->SetPosition({100 + c->normalOffsetX, c->normalOffsetY, c->normalOffsetZ + zAdd});
      float ballX = rig.camera->WorldToViewportPoint({100, 1, 0}).x;
      float aheadX = rig.camera->WorldToViewportPoint({112, 1, 0}).x;
      EXPECT_GT(ballX, 0.11f) << s.w << "x" << s.h << " z+" << zAdd;
      EXPECT_LT(ballX, 0.21f) << s.w << "x" << s.h << " z+" << zAdd;
      EXPECT_LT(aheadX, 1.0f) << s.w << "x" << s.h << " z+" << zAdd;
      // The recycler stays out of sight, behind the left edge.
      float recyclerX = rig.camera->WorldToViewportPoint({c->transform()->position().x +
                                                              c->appliedAspectSettings.disablerOffsetX, 1, 0}).x;
      EXPECT_LT(recyclerX, 0.0f) << s.w << "x" << s.h << " z+" << zAdd;
      // A bounce (up to about 6 units above a platform) and the platform tops stay in view.
      float top = rig.camera->WorldToViewportPoint({100, 7, 0}).y;
      float bottom = rig.camera->WorldToViewportPoint({100, -1, 0}).y;
      EXPECT_LT(top, 1.0f) << s.w << "x" << s.h;
      EXPECT_GT(bottom, 0.0f) << s.w << "x" << s.h;
    }
  }
}

TEST(CameraFraming, CreatedInTheMenuFramingThenGameAndStore) {
  LogCapture log;
  Runtime rt;
  Rig rig;
  CameraController* c = rig.controller;
  Vector3 m = c->menuAdditionaOffset;
  Vector3 p = c->transform()->position();
  EXPECT_NEAR(p.x, 6.5f + m.x, 1e-4f);
  EXPECT_NEAR(p.y, 3.5f + m.y, 1e-4f);
  EXPECT_NEAR(p.z, -9 + 0.3f + m.z, 1e-4f);
  EXPECT_FALSE(c->isGameMode);
  CameraController::OnStoreOpened();
  EXPECT_EQ(c->currentAdditionalOffset, c->storeAdditionaOffset);
  CameraController::OnGameStarted();
  EXPECT_TRUE(c->isGameMode);
  EXPECT_EQ(c->currentAdditionalOffset, Vector3(0, 0, 0));
  CameraController::OnMenuOpened();
  EXPECT_EQ(c->currentAdditionalOffset, c->menuAdditionaOffset);
  EXPECT_FALSE(c->isGameMode);
  // Following in the menu: x follows the ball, the height never does.
  rig.ball->transform()->SetPosition({20, 9, 0});
  for (int i = 0; i < 300; ++i) rt.Frame();
  p = c->transform()->position();
  EXPECT_NEAR(p.x, 20 + 6.5f + m.x, 1e-3f);
  EXPECT_NEAR(p.y, 3.5f + m.y, 1e-3f);
  EXPECT_NEAR(p.z, -9 + m.z, 1e-3f);
}

TEST(CameraFraming, LongFrameLandsOnTheDestination) {
  LogCapture log;
  RuntimeOptions o;
  o.clock = std::make_unique<SteppedClock>(0.5);  // limited to the maximum frame time
  Runtime rt(std::move(o));
  Rig rig;
  rt.Frame();
  rig.ball->transform()->SetPosition({50, 0, 0});
  rt.Frame();  // 1/3 s x smooth 3 = a full blend
  EXPECT_NEAR(rig.controller->transform()->position().x, 50 + 6.5f - 4, 1e-4f);
}

struct CameraSpeed : RunFixture {};

TEST_F(CameraSpeed, PullBackFollowsTheBallsSpeedAFifthPerFrame) {
  Rig rig;
  rig.controller->target = player->transform();
  StartRun();
  Physics2D::SetGravity({0, 0});
  Place({100, 20}, {10, 0});
  float value = 0;  // the value before the first frame in game mode
  rig.controller->speedEstrangeValue = 0;
  const float wanted = 0.3f + (-1 - 0.3f) * 0.5f;  // -0.35 at 10 units per second
  for (int i = 0; i < 40; ++i) {
    rt.Frame();
    value += (wanted - value) * 0.2f;
    ASSERT_NEAR(rig.controller->speedEstrangeValue, value, 1e-4f) << i;
  }
  EXPECT_NEAR(rig.controller->speedEstrangeValue, wanted, 1e-3f);
  EXPECT_NEAR(rig.controller->destination.z, -9 + wanted, 1e-3f);
  // Faster than 20 units per second pulls back no further.
  Place({200, 20}, {35, 0});
  for (int i = 0; i < 60; ++i) rt.Frame();
  EXPECT_NEAR(rig.controller->speedEstrangeValue, -1.0f, 1e-3f);
}

// --- shake ------------------------------------------------------------------------------

struct Shake : ::testing::Test {
  LogCapture log;
  Runtime rt;  // 1/60 s per frame
  Rig rig;
  CameraShake* shake() const { return rig.shake; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame();
  }
};

TEST_F(Shake, OneShotRisesThenFadesOutAndComesToRest) {
  rt.Frame();
  shake()->ShakeOnce(2.5f, 3.5f, 0.1f, 0.3f);
  EXPECT_GE(shake()->tick, -100);
  EXPECT_LT(shake()->tick, 100);
  EXPECT_EQ(shake()->tick, std::floor(shake()->tick));
  float maxPos = 0, maxRot = 0;
  int framesToFull = -1, framesActive = 0;
  for (int i = 1; i <= 60 && shake()->isActive; ++i) {
    rt.Frame();
    ++framesActive;
    if (framesToFull < 0 && shake()->currentShakeIntensivity >= 1) framesToFull = i;
    Vector3 lp = shake()->transform()->localPosition();
    maxPos = std::max({maxPos, std::fabs(lp.x), std::fabs(lp.y), std::fabs(lp.z)});
    Vector3 r = shake()->rotationOffset;
    maxRot = std::max({maxRot, std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)});
  }
  EXPECT_EQ(framesToFull, 6);                 // 0.1 s
  EXPECT_NEAR(framesActive, 6 + 1 + 18, 1);   // then 0.3 s down
  EXPECT_GT(maxPos, 0.0f);
  EXPECT_LE(maxPos, 2.5f * 0.5f * 0.2f + 1e-4f);
  EXPECT_LE(maxRot, 2.5f * 0.5f + 1e-4f);
  EXPECT_FALSE(shake()->isActive);
  EXPECT_EQ(shake()->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_EQ(shake()->transform()->localEulerAngles(), Vector3(0, 0, 0));
}

TEST_F(Shake, SecondShakeRestartsTheFadeInFromTheCurrentIntensity) {
  shake()->ShakeOnce(2.5f, 3.5f, 0.1f, 0.3f, false, 5);
  Frames(6 + 1 + 9);  // full, then half way down
  float mid = shake()->currentShakeIntensivity;
  EXPECT_NEAR(mid, 0.5f, 0.06f);
  shake()->ShakeOnce(CameraShake::kKeep, CameraShake::kKeep, CameraShake::kKeep, CameraShake::kKeep, false, 40);
  EXPECT_EQ(shake()->tick, 40);
  EXPECT_EQ(shake()->magnitude, 2.5f);  // kept
  rt.Frame();
  EXPECT_NEAR(shake()->currentShakeIntensivity, mid + (1.0f / 60) / 0.1f, 1e-4f);
  EXPECT_TRUE(shake()->onFadeInState);
}

TEST_F(Shake, StartShakingHoldsUntilStopShaking) {
  shake()->magnitude = 2;
  shake()->roughness = 4;
  shake()->StartShaking(0);  // full at once
  EXPECT_EQ(shake()->currentShakeIntensivity, 1);
  Frames(120);
  EXPECT_TRUE(shake()->isActive);
  EXPECT_EQ(shake()->currentShakeIntensivity, 1);
  shake()->StopShaking(0.5f);
  Frames(29);
  EXPECT_TRUE(shake()->isActive);
  Frames(2);
  EXPECT_FALSE(shake()->isActive);
  // Stopping with 0 ends at once.
  shake()->StartShaking(0.2f);
  Frames(5);
  shake()->StopShaking(0);
  rt.Frame();
  EXPECT_FALSE(shake()->isActive);
  EXPECT_EQ(shake()->fadeInDuration, 0.2f);
}

// The rise is not capped at 1: the frame that crosses it keeps its whole step, the
// offsets grow with it, and the fade-out starts from there.
TEST_F(Shake, TheRiseIsNotCappedAtFullIntensity) {
  shake()->ShakeOnce(2.0f, 3.0f, 0.045f, 0.3f, false, 7);
  const float step = (1.0f / 60) / 0.045f;  // 0.37 a frame
  Frames(3);
  EXPECT_NEAR(shake()->currentShakeIntensivity, 3 * step, 1e-4f);  // about 1.11
  EXPECT_TRUE(shake()->onFadeInState);
  Vector3 expected = shake()->noise * (2.0f * 3 * step);
  EXPECT_NEAR(shake()->offsetDelta.x, expected.x, 1e-5f);
  EXPECT_NEAR(shake()->offsetDelta.y, expected.y, 1e-5f);
  rt.Frame();  // at or above 1: the fade-in ends
  EXPECT_FALSE(shake()->onFadeInState);
  rt.Frame();  // the fade-out goes down from the overshoot
  EXPECT_NEAR(shake()->currentShakeIntensivity, 3 * step - (1.0f / 60) / 0.3f, 1e-4f);
}

TEST_F(Shake, ZeroFadeInShakesAtFullIntensityAtOnce) {
  shake()->ShakeOnce(1, 3, 0, 0.2f);
  rt.Frame();
  EXPECT_EQ(shake()->currentShakeIntensivity, 1);
  EXPECT_TRUE(shake()->isActive);
}

TEST(AspectRatioNames, ByTheRatioToTwoDecimals) {
  using R = AspectRatio::Ratio;
  struct Case {
    float aspect;
    R ratio;
  };
  for (Case c : {Case{1.7777f, R::AspectRatio16x9}, Case{2.0f, R::AspectRatio18x9},
                 Case{1.7f, R::AspectRatio4x3}, Case{4.0f / 3, R::AspectRatio4x3},
                 Case{1.5f, R::AspectRatio3x2}, Case{1.6f, R::AspectRatio16x10},
                 Case{5.0f / 3, R::AspectRatio5x3}, Case{1.83f, R::AspectRatio18x9},
                 Case{1.825f, R::AspectRatio18x9}, Case{1.82f, R::AspectRatio4x3},
                 Case{1.0f, R::AspectRatio4x3}}) {
    EXPECT_EQ(AspectRatio::GetRatio(c.aspect), c.ratio) << c.aspect;
  }
  LogCapture log;
  Runtime rt;
  ScreenSize screen(1920, 1080);
  Camera* camera = GameObject::Create("cam")->AddComponent<Camera>();
  EXPECT_EQ(AspectRatio::GetRatio(camera), R::AspectRatio16x9);
}

}  // namespace
