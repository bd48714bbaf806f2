// The ball's skin and the death animation's layer: the whole skin, its extra parts
// included, falls behind the platforms while the ball dies, and a revive brings all of it
// back in front.
#include <gtest/gtest.h>

#include "tests/game/run/PowerUpFixture.h"

namespace {

using SkinLayerTest = PowerUpFixture;

TEST_F(SkinLayerTest, DyingPutsTheWholeSkinBehindThePlatformsAndARevivesBringsItAllBack) {
  StartRunFloating();
  engine::GameObject* part = graphics->transform()->GetChild(0)->gameObject();
  PlayerController::PlayDeathAnimation();
  rt.Frame();
  EXPECT_EQ(graphics->layer, 0);
  EXPECT_EQ(part->layer, 0) << "a ring or a crest would float in front of the platforms";

  player->Revive({4, 2, 0});
  StepSeconds(1.0f);
  EXPECT_EQ(graphics->layer, PhysicsHelper::LayerPlayer());
  EXPECT_EQ(part->layer, PhysicsHelper::LayerPlayer());
  EXPECT_EQ(graphics->transform()->localPosition().z, 0.0f);
}

}  // namespace
