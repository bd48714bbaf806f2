// Putting skins on the ball one after another, as a store visit does.
#include "engine/render/ParticleSystem.h"
#include "game/run/SkinBehaviour.h"
#include "tests/game/run/RunFixture.h"

using namespace engine;

TEST_F(RunFixture, ASkinsOwnLandingEffectIsReplacedNotPiledUpWhenSkinsChange) {
  Templates::Register("Test.SkinEffect", [](Transform* parent) {
    GameObject* e = GameObject::Create("TestSkinEffect", parent);
    e->AddComponent<ParticleSystem>();
    return e;
  });
  Templates::Register("Test.SkinGraphics", [](Transform* parent) { return GameObject::Create("TestSkinGraphics", parent); });
  GameObject* descriptor = GameObject::Create("descriptor");
  auto* skin = descriptor->AddComponent<SkinBehaviour>();
  skin->prefab = Templates::Get("Test.SkinGraphics");
  skin->specialHitEffectPrefab = Templates::Get("Test.SkinEffect");
  player->skinHolder = GameObject::Create("holder", player->transform())->transform();
  rt.Frame();

  player->InitiazeSkin(skin, true);
  Handle<GameObject> first = player->specialHitEffectObject;
  ASSERT_TRUE(first.Get());
  player->InitiazeSkin(skin, false);
  Handle<GameObject> second = player->specialHitEffectObject;
  rt.Frame();  // destruction happens at the end of the frame
  EXPECT_FALSE(first.Get()) << "the previous skin's effect is destroyed";
  EXPECT_TRUE(second.Get());

  skin->specialHitEffectPrefab = {};  // a skin without one: the previous skin's goes too
  player->InitiazeSkin(skin, false);
  rt.Frame();
  EXPECT_FALSE(second.Get());
  EXPECT_FALSE(player->specialHitEffectObject.Get());
}
