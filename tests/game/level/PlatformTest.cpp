// Platforms: the combo dip wave, spikes, recycling, moving groups, see-through runs,
// shield pads, background movement and the recycler that follows the camera.
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/level/BackgroundPlatformData.h"
#include "game/level/Disabler.h"
#include "game/level/InvisiblePlatformBehaviour.h"
#include "game/level/JumpPlatfromBehaviour.h"
#include "game/level/Looper.h"
#include "game/level/MovingPlatformBehaviour.h"
#include "game/level/ShieldPlaformBehaviour.h"
#include "tests/game/level/LevelScene.h"

using namespace engine;

namespace {

// Steps a whole runtime frame by frame and checks what platform components do to transforms,
// colliders, renderers and pooled objects. The tests lay columns one unit apart, with BeginLaying
// before Lay because the queue is placed from that start, then trigger a behaviour directly and
// read the scene after a known number of frames. The ball's x decides where a wave starts, so
// PutBallAt comes before the trigger. Expected times rest on the 5 ms frame set by the
// constructor; tests that count 50 frames a second set their own length first.
struct PlatformTest : LevelScene {
  // The cast is unchecked, so the runtime's clock has to be a SteppedClock. At 5 ms a frame, the
  // 0.06 s a wave takes per column spans 12 frames.
  PlatformTest() { static_cast<SteppedClock&>(rt.clock()).SetFrameTime(0.005); }
  void PutBallAt(float x) { player->transform()->SetPosition({x, 0.5f, 0}); }
  /// Steps until every column of [x0, x0 + n) has dipped once; the first time each did.
  std::vector<float> DipTimes(int x0, int n, float seconds) {
    // -1 marks a column that has not dipped, which keeps it apart from the column under the ball,
    // whose time can be 0.
    std::vector<float> first(size_t(n), -1);
    double start = Time::time();
    // The 0.005 repeats the constructor's frame length: 0.3 s is about 60 passes. With another
    // frame length the loop would cover a different time.
    for (int f = 0; f < int(seconds / 0.005f); ++f) {
      // Columns are read before the frame is stepped, so a dip shows on the pass after the frame
      // that made it, and one made by the last frame goes unseen.
      for (int i = 0; i < n; ++i)
        if (first[size_t(i)] < 0 && ColumnAt(x0 + i)->transform()->position().y < -0.001f)
          first[size_t(i)] = float(Time::time() - start);
      rt.Frame();
    }
    return first;
  }
  float Alpha(MeshRenderer* r) {
    MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b.GetFloat("_Alpha", 1);
  }
};

// Columns 1 to 5 form the run, so the ball at 4.2 is over part 3 and part i should dip |i - 3| x
// 0.06 s after the start. The wave is launched from the opener, yet its centre comes from the
// ball.
TEST_F(PlatformTest, TheDipWaveRunsOutwardFromTheColumnUnderTheBallOncePerActivation) {
  BeginLaying(0);
  Lay({A(), N(), N(), N(), N(), N(), A()});
  PutBallAt(4.2f);  // over the fourth column of the run
  Platform* opener = ColumnAt(1)->GetComponent<Platform>();
  ColumnAt(3)->GetComponent<Platform>()->RunComboAnimation(ComboState::Middle);  // no box, no parts: nothing
  EXPECT_TRUE(opener->isComboAnimationAvailable);
  opener->RunComboAnimation(ComboState::Middle);  // the column whose box the ball touched
  std::vector<float> t = DipTimes(1, 5, 0.3f);
  const float expected[] = {0.18f, 0.12f, 0.06f, 0.0f, 0.06f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(t[size_t(i)], expected[i], 0.011f) << "part " << i;
  rt.RunFrames(80);
  for (int i = 1; i <= 5; ++i) EXPECT_NEAR(ColumnAt(i)->transform()->position().y, 0.0f, 1e-4f);  // back up
  EXPECT_FALSE(opener->isComboAnimationAvailable);
  opener->RunComboAnimation(ComboState::Middle);
  // The farthest part would start after 0.18 s, so a 0.2 s window is long enough to see a repeat
  // in each of the five.
  std::vector<float> again = DipTimes(1, 5, 0.2f);
  for (float v : again) EXPECT_LT(v, 0.0f);  // no second wave in the same activation
}

TEST_F(PlatformTest, TheDipDepthsAndTheUltraWaveBreaksSpikesThatComeBackOnReuse) {
  BeginLaying(0);
  Lay({A(), N(), S(), N(), A()});
  PutBallAt(1.0f);
  Platform* spiked = ColumnAt(2)->GetComponent<Platform>();
  ASSERT_NE(spiked->spikesObject, nullptr);
  EXPECT_TRUE(spiked->spikesObject->activeSelf());
  ColumnAt(1)->GetComponent<Platform>()->RunComboAnimation(ComboState::Ultra);
  float lowest = 0;
  // 40 frames are 0.2 s. Column 1 is under the ball and dips at once; the spikes, one column away,
  // are reached about 0.06 s later.
  for (int f = 0; f < 40; ++f) {
    rt.Frame();
    lowest = std::min(lowest, ColumnAt(1)->transform()->position().y);
  }
  EXPECT_NEAR(lowest, -Platform::comboDipUltra, 0.02f);
  EXPECT_FALSE(spiked->spikesObject->activeSelf());
  // Recycled: spikes back, box off, out of the run.
  spiked->DisablePlatform();
  EXPECT_FALSE(spiked->gameObject()->activeSelf());
  EXPECT_TRUE(spiked->spikesObject->activeSelf());
  EXPECT_FALSE(spiked->boxCollider->enabled());
  // A pooled column can be placed in another run, where links left from this one would pull in the
  // wrong columns.
  EXPECT_TRUE(spiked->platformParts.empty());
  EXPECT_EQ(spiked->startColumnRef, nullptr);
}

TEST_F(PlatformTest, LandingSpikesBreakAndPlatformsBehindTheDisablerRecycleThemselves) {
  BeginLaying(0);
  Lay({A(), N(), S(), N(), N(), A(), A()});
  Platform* spiked = ColumnAt(2)->GetComponent<Platform>();
  spiked->DestroySpikes();
  EXPECT_FALSE(spiked->spikesObject->activeSelf());
  ColumnAt(3)->GetComponent<Platform>()->DestroySpikes();  // a Normal column has none to break
  GameObject* shield = ColumnAt(5);
  ASSERT_NE(shield->GetComponent<ShieldPlaformBehaviour>(), nullptr);
  EXPECT_EQ(shield->GetComponent<ShieldPlaformBehaviour>()->boxCollider, nullptr);  // no box of its own
  // 5.5 lies between columns 5 and 6, so a single frame has to recycle 0 to 5 and leave 6 alone.
  disabler->SetPosition({5.5f, 0, 0});
  rt.Frame();
  for (int x = 0; x <= 5; ++x) EXPECT_FALSE(ColumnAt(x)->activeSelf()) << x;
  EXPECT_TRUE(ColumnAt(6)->activeSelf());
  EXPECT_TRUE(spiked->spikesObject->activeSelf());
  EXPECT_FALSE(spiked->boxCollider->enabled());
  EXPECT_TRUE(shield->GetComponent<BoxCollider2D>()->enabled());  // its trigger stays as it is
  // Reused from the pool, a recycled column starts clean.
  disabler->SetPosition({-1000, 0, 0});
  Lay({A(), N(), N(), A()});
  for (int x = 8; x <= 9; ++x) EXPECT_EQ(ColumnAt(x)->GetComponent<Platform>()->startColumnRef, nullptr);
  EXPECT_EQ(ColumnAt(8)->GetComponent<Platform>()->platformParts.size(), 2u);
}

TEST_F(PlatformTest, AMovingGroupStartsWhenItsLastPlatformIsPlacedAndTravelsItsLength) {
  static_cast<SteppedClock&>(rt.clock()).SetFrameTime(1.0 / 50);
  BeginLaying(0);
  // Two platforms with three columns of travel. Both queue elements point at this one local
  // object, so it must outlive the spawning.
  MovingPlatformSpawnSettings group(2, 3);
  QueueElement V{PlatformType::Moving, 0, &group};
  spawn->spawnQueue = {A(), V, V, A(), A(), A()};
  spawn->SpawnLine();
  // Two lines place the gap and the first platform only. It has to wait: moving off before the
  // second is placed would break the spacing of the group.
  spawn->SpawnLine();
  auto* first = ColumnAt(1)->GetComponent<MovingPlatformBehaviour>();
  EXPECT_FALSE(first->active);
  EXPECT_TRUE(group.inited);
  EXPECT_TRUE(first->isFirstPlarform);
  spawn->SpawnLine();
  auto* second = ColumnAt(2)->GetComponent<MovingPlatformBehaviour>();
  EXPECT_TRUE(first->active && second->active);
  EXPECT_FALSE(second->isFirstPlarform);
  EXPECT_EQ(first->maxPositionX, 4.0f);
  // Guideline: caps at 0 and 6, the rail from 0.5 to 5.5 (5 long, centred at 3), one unit down.
  ASSERT_NE(first->guideLines[0], nullptr);
  EXPECT_FLOAT_EQ(first->guideLines[0]->transform()->position().x, 0.0f);
  EXPECT_FLOAT_EQ(first->guideLines[0]->transform()->position().y, -1.0f);
  EXPECT_FLOAT_EQ(first->guideLines[1]->transform()->position().x, 3.0f);
  EXPECT_FLOAT_EQ(first->guideLines[1]->transform()->localScale().x, 5.0f);
  EXPECT_FLOAT_EQ(first->guideLines[2]->transform()->position().x, 6.0f);
  float maxX = 1, minX = 10;
  for (int f = 0; f < 50 * 14; ++f) {  // 14 s: out 6 s, back 6 s
    rt.Frame();
    float x = first->transform()->position().x;
    maxX = std::max(maxX, x);
    // The platform starts at 1, so the minimum is taken only after 7 s, once it has turned;
    // otherwise the start position would pass for a return. Three units in 6 s is 0.5 units a
    // second.
    if (f > 50 * 7) minX = std::min(minX, x);
  }
  EXPECT_NEAR(maxX, 4.0f, 0.02f);
  EXPECT_NEAR(minX, 1.0f, 0.02f);
  EXPECT_NEAR(second->transform()->position().x - first->transform()->position().x, 1.0f, 0.02f);
  // Recycling the first platform takes its guideline away.
  GameObject* rail = first->guideLines[1].Get();
  ColumnAt(1)->GetComponent<Platform>()->DisablePlatform();
  EXPECT_FALSE(rail->activeSelf());
  EXPECT_FALSE(first->active);
}

TEST_F(PlatformTest, AGuidelineDestroyedFirstAtTeardownIsNotTouchedAgain) {
  BeginLaying(0);
  MovingPlatformSpawnSettings group(2, 3);
  QueueElement V{PlatformType::Moving, 0, &group};
  spawn->spawnQueue = {A(), V, V, A()};
  for (int i = 0; i < 3; ++i) spawn->SpawnLine();
  auto* first = ColumnAt(1)->GetComponent<MovingPlatformBehaviour>();
  ASSERT_TRUE(first->isFirstPlarform);
  // A scene being torn down may destroy the guideline objects before the platform.
  for (auto& g : first->guideLines) {
    ASSERT_TRUE(g);
    GameObject::Destroy(g.Get());
  }
  rt.Frame();
  for (auto& g : first->guideLines) EXPECT_FALSE(g);
  ColumnAt(1)->GetComponent<Platform>()->DisablePlatform();  // reached freed memory before
  EXPECT_FALSE(first->isFirstPlarform);
}

// Columns 1 to 4 are renderers 0 to 3, so the ball at 3.1 is over index 2. The collision passed in
// is empty, so the centre has to come from the ball and not from the contact.
TEST_F(PlatformTest, SeeThroughRunsAreFaintAndLightUpOnceFromTheTouchedColumn) {
  BeginLaying(0);
  QueueElement I{PlatformType::Invisible, 0};
  Lay({A(), I, I, I, I, A()});
  auto* run = ColumnAt(1)->GetComponent<InvisiblePlatformBehaviour>();
  ASSERT_EQ(run->allRenderers.size(), 4u);
  for (MeshRenderer* r : run->allRenderers) EXPECT_FLOAT_EQ(Alpha(r), 0.2f);
  PutBallAt(3.1f);  // over the third column
  run->OnCollisionEnter2D(Collision2D{});
  EXPECT_FALSE(run->isAnimationAvailable);
  rt.RunFrames(30);  // 0.15 s: the touched column first, its neighbours 0.06 s later
  float a2 = Alpha(run->allRenderers[2]), a1 = Alpha(run->allRenderers[1]), a0 = Alpha(run->allRenderers[0]);
  EXPECT_GT(a2, a1);
  EXPECT_GT(a1, 0.2f);
  EXPECT_GT(Alpha(run->allRenderers[3]), 0.2f);
  // Two columns away, renderer 0 starts about 0.12 s in and has had only 0.03 s to brighten.
  EXPECT_LT(a0, a1);
  rt.RunFrames(300);
  for (MeshRenderer* r : run->allRenderers) EXPECT_NEAR(Alpha(r), 0.2f, 1e-4f);  // faded back
}

// The fade runs from 0.7 to 0 in 0.5 s, or 0.007 a frame: after 50 frames half is left, 0.35.
TEST_F(PlatformTest, AShieldPadShowsWhenHitAndFadesOutInHalfASecond) {
  BeginLaying(0);
  Lay({A(), A()});
  auto* pad = ColumnAt(0)->GetComponent<ShieldPlaformBehaviour>();
  ASSERT_NE(pad, nullptr);
  EXPECT_FALSE(pad->graphicsRenderer->enabled());
  pad->OnHit();
  EXPECT_TRUE(pad->graphicsRenderer->enabled());
  EXPECT_NEAR(Alpha(pad->graphicsRenderer), 0.7f, 1e-5f);
  rt.RunFrames(50);  // 0.25 s
  EXPECT_NEAR(Alpha(pad->graphicsRenderer), 0.35f, 0.03f);
  pad->OnHit();  // a new hit restarts the fade
  rt.RunFrames(1);
  EXPECT_NEAR(Alpha(pad->graphicsRenderer), 0.7f, 0.01f);
  rt.RunFrames(110);
  EXPECT_FALSE(pad->graphicsRenderer->enabled());
}

// Only the opener is hit. The second pad's lost mark and its animation show that the landing is
// passed on to the other columns of the run.
TEST_F(PlatformTest, JumpPadsOfARunAllSquashAndDropTheirComboMark) {
  BeginLaying(0);
  QueueElement J{PlatformType::Jump, 0};
  Lay({A(), J, J, A()});
  auto* opener = ColumnAt(1)->GetComponent<JumpPlatfromBehaviour>();
  auto* second = ColumnAt(2)->GetComponent<JumpPlatfromBehaviour>();
  ASSERT_EQ(opener->platformPartsList.size(), 2u);
  EXPECT_TRUE(opener->isComboPlatform && second->isComboPlatform);  // jump pads are combo platforms
  Collision2D hit;
  hit.gameObject = player->gameObject();
  opener->OnCollisionEnter2D(hit);
  EXPECT_FALSE(opener->isComboPlatform);
  EXPECT_FALSE(second->isComboPlatform);
  rt.RunFrames(10);
  EXPECT_EQ(second->animator->currentStateName(), "Jump");
}

TEST_F(PlatformTest, SomeBackgroundColumnsBobBetweenTheirBounds) {
  static_cast<SteppedClock&>(rt.clock()).SetFrameTime(1.0 / 50);
  BeginLaying(0);
  GameObject* go = GameObject::Create("bgcolumn");
  go->transform()->SetPosition({0, 1.0f, 4});
  auto* data = go->AddComponent<BackgroundPlatformData>();
  data->movingSpeed = 0.5f;
  data->maxOffset = 1.0f;
  data->StartMovement();
  EXPECT_FLOAT_EQ(data->state, 0.5f);
  // 0.5 x 0.02 / 1 x 2 = 0.02 a frame. A sweep from -1 to 1 then takes 100 frames, so the 500
  // below reach both bounds more than once.
  EXPECT_FLOAT_EQ(data->stateDelta, 0.5f * 0.02f / 1.0f * 2);
  float lo = 10, hi = -10;
  for (int f = 0; f < 500; ++f) {
    rt.Frame();
    float y = go->transform()->position().y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  EXPECT_NEAR(hi, 2.0f, 0.03f);  // initial height + maxOffset x state, state in [-1, 1]
  EXPECT_NEAR(lo, 0.0f, 0.03f);
  go->SetActive(false);
  ASSERT_NE(BGPlatformsController::instance, nullptr);
  EXPECT_TRUE(BGPlatformsController::instance->backgroundPlatformDatas.empty());
}

TEST_F(PlatformTest, TheRecyclerFollowsTheCameraAndTheLooperWrapsObjects) {
  BeginLaying(0);
  GameObject* cam = GameObject::Create("cam");
  cam->transform()->SetPosition({30, 3, -9});
  auto makeZone = [&](const char* name) {
    GameObject* z = GameObject::Create(name);
    auto* body = z->AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetUseFullKinematicContacts(true);
    auto* box = z->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    box->SetSize({4, 40});
    return z;
  };
  GameObject* dz = makeZone("disabler");
  auto* d = dz->AddComponent<Disabler>();
  d->cameraTransform = cam->transform();
  // 30 - 12 puts the zone at 18, covering 16 to 20, where the item at 18.5 lies.
  d->cameraOffset = {-12, 0, 0};
  GameObject* lz = makeZone("looper");
  auto* l = lz->AddComponent<Looper>();
  l->cameraTransform = cam->transform();
  // 30 - 30 puts the looper at 0, covering -2 to 2 around the cloud at 0.5. Wrapping adds 50,
  // which takes the cloud out of the zone, so it is moved only once.
  l->cameraOffset = {-30, 0, 0};
  GameObject* item = GameObject::Create("item");
  item->transform()->SetPosition({18.5f, 1, 0});
  auto* trigger = item->AddComponent<BoxCollider2D>();
  trigger->SetIsTrigger(true);
  GameObject* cloud = GameObject::Create("cloud");
  cloud->transform()->SetPosition({0.5f, 1, 0});
  cloud->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
  rt.RunFrames(10);
  EXPECT_NEAR(dz->transform()->position().x, 18.0f, 1e-4f);
  EXPECT_FALSE(item->activeSelf());
  EXPECT_NEAR(cloud->transform()->position().x, 50.5f, 1e-4f);
  // Freezing holds only y: x still follows to 40 - 12 = 28 while the camera's climb from 3 to 8 is
  // ignored.
  d->SetFreezeY(true);
  cam->transform()->SetPosition({40, 8, -9});
  rt.RunFrames(2);
  EXPECT_NEAR(dz->transform()->position().x, 28.0f, 1e-4f);
  EXPECT_NEAR(dz->transform()->position().y, 3.0f, 1e-4f);  // frozen at the value it had
}

}  // namespace
