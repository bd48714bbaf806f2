// Camera: projection of world points to the screen and back, and aspect from the screen.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Checks the camera's conversions between world, clip and screen space, where its aspect comes
// from, and which camera counts as the main one. Screen size is shared state, so the fixture sets
// 1280 x 720 before each test and restores it afterwards, and the expected pixel values rest on
// that size. Tests get their cameras from MakeCamera, which leaves them unrotated and looking
// along +z.
struct CameraTest : ::testing::Test {
  CameraTest() { Screen::SetSize(1280, 720); }
  ~CameraTest() override { Screen::SetSize(1280, 720); }
  Camera* MakeCamera(Vector3 at) {
    auto* go = GameObject::Create("Camera");
    go->transform()->SetPosition(at);
    return go->AddComponent<Camera>();
  }
  Runtime rt;
};

TEST_F(CameraTest, PointsOnTheViewAxisAndAtTheFieldOfViewEdgeLandWhereExpected) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->fieldOfView = 60;
  // On the axis: the centre of the screen, z = distance in front.
  Vector3 s = cam->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(s.x, 640, 1e-3);
  EXPECT_NEAR(s.y, 360, 1e-3);
  EXPECT_NEAR(s.z, 10, 1e-4);
  // At the top edge of a 60 degree view, 10 units away: y = 10 tan 30 -> top of the screen.
  const float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
  s = cam->WorldToScreenPoint({0, top, 0});
  // Screen points have y pointing up, so the top edge is 720 and not 0.
  EXPECT_NEAR(s.y, 720, 1e-2);
  // Right edge: x = top * aspect.
  s = cam->WorldToScreenPoint({top * 1280.0f / 720.0f, 0, 0});
  EXPECT_NEAR(s.x, 1280, 1e-2);
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreenForARotatedCamera) {
  Camera* cam = MakeCamera({3, 2, -9});
  cam->transform()->SetRotation(Quaternion::Euler(10, -15, 5));
  for (Vector3 w : {Vector3{0, 0, 0}, Vector3{4, -1, 3}, Vector3{-2, 5, 12}}) {
    const Vector3 s = cam->WorldToScreenPoint(w);
    // Passes z along with x and y: it holds the distance in front of the camera, without which a
    // pixel would name a whole line of points.
    const Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, w.x, 1e-3);
    EXPECT_NEAR(back.y, w.y, 1e-3);
    EXPECT_NEAR(back.z, w.z, 1e-3);
  }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheScreenConversion) {
  Camera* cam = MakeCamera({1, 2, -8});
  const Vector3 w{2.5f, 3.0f, 4.0f};
  const Matrix4x4 vp = cam->viewProjectionMatrix();
  const Vector4 clip = vp * Vector4(w.x, w.y, w.z, 1);
  const Vector3 s = cam->WorldToScreenPoint(w);
  // Dividing by w gives -1 to 1, and the half scale and offset turn that into 0 to 1 of the width;
  // 0 becomes pixel 640.
  EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1280, s.x, 1e-2);
  EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 720, s.y, 1e-2);
  // Depth maps near -> -1 and far -> +1.
  const Vector4 n = vp * Vector4(1, 2, -8 + cam->nearClipPlane, 1);
  const Vector4 f = vp * Vector4(1, 2, -8 + cam->farClipPlane, 1);
  EXPECT_NEAR(n.z / n.w, -1, 1e-4);
  EXPECT_NEAR(f.z / f.w, 1, 1e-3);
}

TEST_F(CameraTest, AspectFollowsTheScreenOrTheTargetTexture) {
  Camera* cam = MakeCamera({0, 0, -10});
  EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-5);
  Screen::SetSize(1000, 1000);
  EXPECT_NEAR(cam->aspect(), 1.0f, 1e-5);
  // The target now decides, 400 / 100 = 4, although the screen is still square.
  cam->targetTexture = Texture::CreateRenderTarget(400, 100);
  EXPECT_NEAR(cam->aspect(), 4.0f, 1e-5);
  EXPECT_EQ(cam->pixelWidth(), 400);
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOneAndSkipsDisabledCameras) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera({0, 0, 0});
  Camera* b = MakeCamera({0, 0, 0});
  // With no tagged camera, the one made first wins.
  EXPECT_EQ(Camera::main(), a);
  b->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), b);
  // Deactivating the object is enough to pass over its camera, tag or not, so the choice falls
  // back to a.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
}

TEST_F(CameraTest, PointerPositionsFlipToScreenPoints) {
  Camera* cam = MakeCamera({0, 0, -10});
  const Vector2 p = cam->ScreenPointFromPointer({100, 20});
  EXPECT_FLOAT_EQ(p.x, 100);
  // Pointer y counts down from the top: 720 - 20 = 700.
  EXPECT_FLOAT_EQ(p.y, 700);
}

}  // namespace
