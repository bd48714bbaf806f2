// The ball's outline: nothing without materials; with them two shells that stay centred on
// the ball along the line of sight, the mask inside the fill, both behind the ball, and
// hidden while the ball shows no graphics.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "game/framework/SimpleOutline.h"

using namespace engine;

namespace {

class Outline : public ::testing::Test {
 protected:
  Outline() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform()->SetPosition({-3, 2, -15});
    ball = GameObject::Create("SkinHolder");
    ball->transform()->SetPosition({4, 1, 0});
    graphics = GameObject::Create("BallGraphics", ball->transform());
  }
  ~Outline() override { SimpleOutline::ClearMaterials(); }

  Transform* Shell(SimpleOutline* o, const char* name) {
    for (int i = 0; i < o->transform()->childCount(); ++i)
      if (o->transform()->GetChild(i)->gameObject()->name == name) return o->transform()->GetChild(i);
    return nullptr;
  }

  Runtime rt;
  GameObject* ball = nullptr;
  GameObject* graphics = nullptr;
};

TEST_F(Outline, WithoutMaterialsThereIsNone) {
  EXPECT_EQ(SimpleOutline::Attach(ball->transform(), 0.5f), nullptr);
}

TEST_F(Outline, ShellsFollowTheBallOnTheLineOfSightAndHideWithIt) {
  SimpleOutline::SetMaterials(Material::Create(Shader::UnlitColor(), "fill"),
                              Material::Create(Shader::UnlitColor(), "mask"));
  SimpleOutline* outline = SimpleOutline::Attach(ball->transform(), 0.5f);
  ASSERT_NE(outline, nullptr);
  ball->transform()->SetPosition({10, 3, 0});
  rt.Frame();
  Transform* fill = Shell(outline, "OutlineFill");
  Transform* mask = Shell(outline, "OutlineMask");
  ASSERT_TRUE(fill && mask);
  const Vector3 eye = Camera::main()->transform()->position();
  const Vector3 p = ball->transform()->position();
  const Vector3 sight = (p - eye) * (1 / (p - eye).magnitude());
  for (Transform* shell : {mask, fill}) {
    const Vector3 d = shell->position() - p;
    // Straight behind the ball as the camera sees it.
    EXPECT_GT(Vector3::Dot(d, sight), 0.5f);
    EXPECT_NEAR((d - sight * Vector3::Dot(d, sight)).magnitude(), 0, 1e-4f);
    // Larger than the ball and, seen from the camera, still larger: a rim shows.
    const float apparent = shell->lossyScale().x * 0.5f * (p - eye).magnitude() / (shell->position() - eye).magnitude();
    EXPECT_GT(apparent, 0.5f);
  }
  EXPECT_GT(fill->lossyScale().x, mask->lossyScale().x);
  EXPECT_TRUE(outline->visible());

  graphics->SetActive(false);  // the ball between death and its reappearance
  rt.Frame();
  EXPECT_FALSE(outline->visible());
  EXPECT_FALSE(fill->gameObject()->activeInHierarchy());
  graphics->SetActive(true);
  rt.Frame();
  EXPECT_TRUE(fill->gameObject()->activeInHierarchy());
}

}  // namespace
