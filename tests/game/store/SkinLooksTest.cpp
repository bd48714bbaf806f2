// The skins the store sells: every product's template builds a skin with its graphics,
// trail, landing burst and sounds; no two skins look alike; each stands out against the
// level's colours; and the store cells' portraits resolve, match their skin and have a
// locked form that differs.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/render/Texture.h"
#include "game/level/ColorsPreset.h"
#include "game/level/ParticleSetuper.h"
#include "game/run/SkinBehaviour.h"
#include "game/store/SkinLooks.h"
#include "game/store/SkinPortraits.h"
#include "game/store/StoreSprites.h"
#include "tests/support/ColorContrast.h"

using namespace engine;
using namespace game;

namespace {

// Texts copied as they stand from one product of the database; a member the product leaves out
// becomes an empty text.
struct StoreSkin {
  std::string prefab, previewPrefab, openedSprite, lockedSprite;
};

// The skin names the shipped store database gives its products.
std::vector<StoreSkin> ShippedStoreSkins() {
  nlohmann::json asset;
  std::string error;
  std::vector<StoreSkin> out;
  // A non-fatal check, because the ASSERT_ macros return without a value and so can't be used in a
  // function that returns the list.
  EXPECT_TRUE(Assets::TryLoadJson("store_database", asset, error)) << error;
  // The array is returned by value and the loop keeps it alive to its end. Without a "products"
  // member the loop makes no turn and the result is empty.
  for (const auto& p : asset.value("products", nlohmann::json::array()))
    out.push_back({p.value("prefab", ""), p.value("previewPrefab", ""), p.value("openedSprite", ""),
                   p.value("lockedSprite", "")});
  return out;
}

// The runtime is a member, so it exists before the constructor body registers the skins'
// templates, and each test starts with both in place.
struct SkinLooksTest : ::testing::Test {
  Runtime rt;
  SkinLooksTest() { RegisterSkinLookTemplates(); }
};

// Follows the names as the game would: from the product's template to the skin on its root object,
// and from that skin to its graphics, trail and burst. Pointers are checked with ASSERT_, which
// ends the test, since the lines after them read through the pointer.
TEST_F(SkinLooksTest, EveryStoreProductBuildsASkinWithGraphicsTrailBurstAndSounds) {
  const std::vector<StoreSkin> skins = ShippedStoreSkins();
  ASSERT_EQ(skins.size(), SkinLooks().size()) << "one product per skin look";
  std::set<std::string> seen;
  for (const StoreSkin& s : skins) {
    SCOPED_TRACE(s.prefab);
    // The second half of what insert returns is false when the prefab was already in the set.
    EXPECT_TRUE(seen.insert(s.prefab).second) << "two products wear the same skin";
    ASSERT_TRUE(Templates::Has(s.prefab));
    ASSERT_TRUE(Templates::Has(s.previewPrefab));
    GameObject* root = Instantiate(Templates::Get(s.prefab));
    ASSERT_NE(root, nullptr);
    auto* skin = root->GetComponent<SkinBehaviour>();
    ASSERT_NE(skin, nullptr);
    // The skin brings its own graphics prefab and the product names one for the preview; the two
    // are set in different places and are held together by this comparison.
    EXPECT_EQ(skin->Prefab().name.view(), s.previewPrefab) << "the ball and the turntable show the same graphics";
    GameObject* graphics = Instantiate(skin->Prefab());
    ASSERT_NE(graphics, nullptr);
    auto* ball = graphics->GetComponent<MeshRenderer>();
    ASSERT_NE(ball, nullptr);
    EXPECT_NE(ball->sharedMaterial, nullptr);
    EXPECT_FALSE(skin->HitSounds().empty());
    EXPECT_EQ(skin->HitEffectColor().a, 1.0f);

    // The product's template name is enough to find the table row, which tells which of the two
    // kinds of skin to expect below.
    const SkinLook* look = FindSkinLook(s.prefab);
    ASSERT_NE(look, nullptr);
    // An unlit look has neither prefab, so the checks that instantiate them are skipped with
    // continue.
    if (look->unlit) {
      // The classic golden ball keeps the shared trail and the tinted shared landing effect.
      EXPECT_FALSE(skin->TrailPrefab());
      EXPECT_FALSE(skin->SpecialHitEffectPrefab());
      continue;
    }
    GameObject* trail = Instantiate(skin->TrailPrefab());
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->GetComponent<TrailRenderer>(), nullptr);
    EXPECT_NE(trail->GetComponent<ParticleSetuper>(), nullptr) << "the ball drives the trail's combo sparks";
    GameObject* burst = Instantiate(skin->SpecialHitEffectPrefab());
    ASSERT_NE(burst, nullptr);
    auto* ps = burst->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // A landing effect goes off once: it must not loop, and its burst must release at least one
    // particle.
    EXPECT_FALSE(ps->main.loop);
    EXPECT_GT(ps->emission.burstCount, 0);
  }
}

TEST_F(SkinLooksTest, TheComboDrivesOnlyTheTrailsComboSparksNotTheSparksItShedsAllTheTime) {
  GameObject* trail = Instantiate(Templates::Get("Skin.Ember.Trail"));
  ASSERT_NE(trail, nullptr);
  std::vector<ParticleSystem*> systems;
  trail->GetComponentsInChildren<ParticleSystem>(systems, true);
  // Fatal, because both entries are indexed right below.
  ASSERT_EQ(systems.size(), 2u);
  // The two systems are told apart by the object's name, so their order in the list doesn't
  // matter. The one that isn't "Sparks" is taken as the combo system.
  ParticleSystem* always = systems[0]->gameObject()->name == "Sparks" ? systems[0] : systems[1];
  ParticleSystem* combo = always == systems[0] ? systems[1] : systems[0];
  // Read before the setuper is touched, as the value the steady sparks must still have after each
  // change of the combo rate.
  const float shed = always->emission.rateOverTime;
  EXPECT_GT(shed, 0);
  EXPECT_EQ(combo->emission.rateOverTime, 0) << "no combo, no combo sparks";

  auto* setuper = trail->GetComponent<ParticleSetuper>();
  setuper->SetEmissionRate(50);  // the ultra tier
  EXPECT_EQ(combo->emission.rateOverTime, 50);
  EXPECT_EQ(always->emission.rateOverTime, shed);
  setuper->SetEmissionRate(0);  // the combo broke
  EXPECT_EQ(combo->emission.rateOverTime, 0);
  EXPECT_EQ(always->emission.rateOverTime, shed);
  // About rate times longest lifetime particles are alive at once: at 50 a second and a lifetime
  // of, say, 0.6 seconds that is 30, and a smaller pool would thin out the trail.
  EXPECT_GE(combo->main.maxParticles, int(50 * combo->main.startLifetime.max)) << "the pool holds an ultra trail";
}

// A look's signature: what a player tells skins apart by.
struct Signature {
  Color base, trail;
  SkinPattern pattern;
  SkinExtra extra;
};

// Starting j at i + 1 compares each pair once and never a skin with itself.
TEST(SkinLookTableTest, NoTwoSkinsLookAlike) {
  const auto looks = SkinLooks();
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j) {
      const SkinLook &a = looks[i], &b = looks[j];
      // Apart in at least two of: body colour, surface pattern, extra parts, trail colour.
      int apart = 0;
      // Each comparison adds 0 or 1, so the sum runs from 0 to 4. Two skins with the same pattern
      // and extra parts still pass if their body colours are 0.4 apart and their trail widths
      // differ, which gives 2.
      apart += testsupport::Distance(a.base, b.base) > 0.25f;
      // Pattern and lighting share one point: a pair that differs in both still needs another
      // difference elsewhere.
      apart += a.pattern != b.pattern || a.unlit != b.unlit;
      apart += a.extra != b.extra;
      apart += testsupport::Distance(a.trail.head, b.trail.head) > 0.25f || a.trail.width != b.trail.width;
      EXPECT_GE(apart, 2) << a.name << " and " << b.name << " look alike";
      EXPECT_STRNE(a.name, b.name);
    }
}

// The lookup compares whole names and minds the case: "skin.sunny" finds nothing although
// "Skin.Sunny" belongs to a look. An unknown or empty name gives null.
TEST(SkinLookTableTest, FindTakesTheNameOrEitherTemplateName) {
  struct Case {
    const char* name;
    const char* found;  // null: none
  };
  const Case cases[] = {{"Sunny", "Sunny"},         {"Skin.Titan", "Titan"}, {"Skin.Aurora.Graphics", "Aurora"},
                        {"Skin.Default", nullptr}, {"", nullptr},           {"skin.sunny", nullptr}};
  for (const Case& c : cases) {
    const SkinLook* look = FindSkinLook(c.name);
    if (!c.found) {
      EXPECT_EQ(look, nullptr) << c.name;
    } else {
      ASSERT_NE(look, nullptr) << c.name;
      EXPECT_STREQ(look->name, c.found);
    }
  }
}

// --- portraits ---------------------------------------------------------------------------

struct Picture {
  // Four bytes a pixel in the order red, green, blue, alpha, row after row without padding, so
  // side * side * 4 bytes in all.
  std::vector<uint8_t> px;
  int side = 0;
  // There is no range check: x and y must lie in 0 to side - 1. With a side of 100, pixel (10, 2)
  // starts at byte (2 * 100 + 10) * 4 = 840.
  Color At(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * size_t(side) + size_t(x)) * 4];
    return Color::FromRGBA8(p[0], p[1], p[2], p[3]);
  }
  // Mean colour of the pixels between radii r0 and r (in half-sides) of the ball's centre.
  Color DiscMean(float r, float r0 = 0) const {
    float sum[3] = {0, 0, 0};
    int n = 0;
    // The ball sits 3% of the side past the middle row. For a side of 200 the centre is x = 100, y
    // = 106, and a radius of 1 means 100 pixels.
    const float c = side / 2.0f, cy = side / 2.0f + 0.03f * side;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // The added half measures from the middle of the pixel rather than its corner, which keeps
        // the disc symmetrical.
        const float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - cy) / c;
        // Squares are compared to spare the root; pixels exactly on either radius count.
        if (dx * dx + dy * dy > r * r || dx * dx + dy * dy < r0 * r0) continue;
        const Color p = At(x, y);
        // Alpha isn't weighed in, so radii should stay on the ball, where pixels are meant to be
        // solid.
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++n;
      }
    // A ring so thin that no pixel falls in it gives black instead of a division by zero.
    return n ? Color(sum[0] / n, sum[1] / n, sum[2] / n, 1) : Color(0, 0, 0, 1);
  }
};

// Draws straight into memory instead of going through ResolveStoreSprite, so the tests can read
// the pixels back.
Picture Portrait(const SkinLook& look, bool locked) {
  Picture p;
  p.side = kSkinPortraitSize;
  DrawSkinPortrait(look, locked, p.side, p.px);
  return p;
}

TEST(SkinPortraitTest, EveryStorePictureNameResolvesToASpriteOfItsSkin) {
  Runtime rt;
  for (const StoreSkin& s : ShippedStoreSkins()) {
    SCOPED_TRACE(s.prefab);
    Sprite opened, locked;
    ASSERT_TRUE(ResolveStoreSprite(s.openedSprite, opened));
    ASSERT_TRUE(ResolveStoreSprite(s.lockedSprite, locked));
    ASSERT_TRUE(opened.texture);
    EXPECT_EQ(opened.size.x, float(kSkinPortraitSize));
    // Pictures may share a texture and differ only in their place on it, so a difference in either
    // the texture or the uv corner is enough.
    EXPECT_TRUE(opened.uv.x != locked.uv.x || opened.uv.y != locked.uv.y || opened.texture != locked.texture)
        << "the locked picture is a picture of its own";
    Sprite again;
    ASSERT_TRUE(ResolveStoreSprite(s.openedSprite, again));
    EXPECT_EQ(again.texture, opened.texture) << "drawn once, then shared";
    EXPECT_EQ(again.uv.x, opened.uv.x);
  }
}

TEST(SkinPortraitTest, APreparationDrawsEveryPortraitOnItsThreadOrStopsWhenDroppedEarly) {
  // The counter runs on for the whole process and other tests may have raised it, so only
  // differences are compared.
  int before = SkinPortraitsDrawn();
  {
    SkinPortraitPreparation preparation;
    preparation.Wait();
    // Two pictures for each look, opened and locked: twelve looks would give 24.
    EXPECT_EQ(SkinPortraitsDrawn() - before, 2 * int(SkinLooks().size()));
  }
  before = SkinPortraitsDrawn();
  const auto start = std::chrono::steady_clock::now();
  { SkinPortraitPreparation dropped; }  // a run that ends at once
  // The destructor ran at the closing brace above, so this time includes whatever waiting it does
  // for its thread.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "not kept waiting";
  EXPECT_EQ(SkinPortraitsDrawn(), before);
}

TEST(SkinPortraitTest, NamesOfNoSkinResolveToNothing) {
  Runtime rt;
  Sprite out;
  // A marker size: if a refused name wrote to the sprite, the 7 would be gone at the end.
  out.size = {7, 7};
  // Picture names are stricter than FindSkinLook, which accepts a bare look name and a graphics
  // template; after "portrait:" both are refused here.
  for (const char* name : {"portrait:Skin.Nope", "portrait:Sunny", "portrait:Skin.Sunny.Graphics",
                           "portrait-locked:", "portrait:", "portraits:Skin.Sunny", "Skin.Sunny"})
    EXPECT_FALSE(ResolveStoreSprite(name, out)) << name;
  EXPECT_EQ(out.size.x, 7) << "left untouched";
}

TEST(SkinPortraitTest, APortraitShowsItsSkinsColoursAndTheLockedOneIsDarkerGreyAndMarked) {
  const auto looks = SkinLooks();
  std::vector<Color> means;
  for (const SkinLook& look : looks) {
    SCOPED_TRACE(look.name);
    const Picture opened = Portrait(look, false), locked = Portrait(look, true);
    // Compared around the padlock, which covers the middle.
    const Color o = opened.DiscMean(0.55f, 0.38f), l = locked.DiscMean(0.55f, 0.38f);
    // Taken from the opened picture only, which has no padlock, so the middle can be included; the
    // pairs are compared at the end.
    means.push_back(opened.DiscMean(0.45f));
    // Corners are see-through (the cell's own background shows), the ball is solid.
    EXPECT_EQ(opened.At(0, 0).a, 0.0f);
    EXPECT_GT(opened.At(opened.side / 2, opened.side / 2 + opened.side / 5).a, 0.6f);
    // The locked form: darker, greyer, and a white padlock over the middle.
    EXPECT_LT(testsupport::Luminance(l.WithAlpha(1)) + 0.02f, testsupport::Luminance(o.WithAlpha(1)));
    // The gap between the strongest and weakest channel, 0 for pure grey: (0.9, 0.6, 0.1) gives
    // 0.8.
    auto spread = [](Color c) { return std::fmax(c.r, std::fmax(c.g, c.b)) - std::fmin(c.r, std::fmin(c.g, c.b)); };
    // The small allowance is for skins that are nearly grey already, where rounding could tip the
    // comparison.
    EXPECT_LE(spread(l), spread(o) + 1e-3f);
    const Color lockBody = locked.At(locked.side / 2 + locked.side / 10, locked.side / 2 + locked.side / 12);
    EXPECT_GT(lockBody.r, 0.9f);
    EXPECT_GT(lockBody.b, 0.9f);
  }
  // The flat golden ball's middle is exactly its colour.
  const Picture sunny = Portrait(looks[0], false);
  // This relies on the golden look being first in the table; its flat shading is what allows an
  // exact comparison, to within one step of an 8-bit channel.
  const Color mid = sunny.At(sunny.side / 2, sunny.side / 2 + sunny.side / 10);
  EXPECT_NEAR(mid.r, looks[0].base.r, 1.0f / 255);
  EXPECT_NEAR(mid.g, looks[0].base.g, 1.0f / 255);
  EXPECT_NEAR(mid.b, looks[0].base.b, 1.0f / 255);
  // Pictures of different skins differ.
  for (size_t i = 0; i < means.size(); ++i)
    for (size_t j = i + 1; j < means.size(); ++j)
      EXPECT_GT(testsupport::Distance(means[i], means[j]), 0.06f) << looks[i].name << " / " << looks[j].name;
}

TEST(SkinPortraitTest, EveryBallStandsOutAgainstEveryLevelsSkyAndBackPlatforms) {
  Runtime rt;
  const ColorsPresets& presets = ColorsPresets::Get();
  // With no preset at all the inner loop would make no turn and the test would pass without
  // comparing anything.
  ASSERT_NE(presets.At(0), nullptr);
  for (const SkinLook& look : SkinLooks()) {
    // The ball as seen: its body plus the lit rim around it.
    const Color ball = Portrait(look, false).DiscMean(0.6f);
    // The presets are walked until At returns null, so a newly added preset is covered without a
    // change here.
    for (int i = 0; const ColorsPreset* preset = presets.At(i); ++i)
      for (Color behind : {preset->cameraColor, preset->colorHighBack, preset->colorLowBack})
        EXPECT_GT(testsupport::Distance(ball, behind), 0.2f)
            << look.name << " blends into preset " << preset->name;
  }
}

}  // namespace
