// The colour preset assets: reading presets and the library (colour notations, the
// rotation and ultra names, the faults a designer can make), and the shipped presets: at
// least eight level palettes and an ultra palette in which the ball, the platforms, the
// hazards and the pick-ups stay readable against the sky and the fog leaves the foreground
// clear.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSettings.h"
#include "game/level/ColorsController.h"
#include "game/level/ColorsPreset.h"
#include "tests/support/ColorContrast.h"

using namespace engine;
using nlohmann::json;

namespace {

TEST(ColorsPresetAsset, ReadsColoursInEitherNotationAndKeepsDefaults) {
  ColorsPreset p;
  std::string error;
  ASSERT_TRUE(ColorsPreset::FromJson(json::parse(R"({"colorHigh": "#ff8000", "colorLow": [0, 51, 255, 102],
      "colorY": [330, 330, 330], "invisiblePlatformColor": "#10203040", "fogStrength": 1.5})"), p, error))
      << error;
  EXPECT_EQ(p.colorHigh, Color::FromRGBA8(255, 128, 0));
  EXPECT_EQ(p.colorLow, Color::FromRGBA8(0, 51, 255, 102));
  EXPECT_NEAR(p.colorY.r, 330.0f / 255, 1e-6f);  // above 1 brightens the tops
  EXPECT_EQ(p.invisiblePlatformColor, Color::FromRGBA8(16, 32, 48, 64));
  EXPECT_EQ(p.fogStrength, 1.5f);
  EXPECT_EQ(p.jumpColor, Color::white());  // not given: default
  EXPECT_EQ(p.fogSize, 0.0f);
  EXPECT_FLOAT_EQ(p.FogEnd(), 15.5f);
  EXPECT_FLOAT_EQ(p.FogStart(), 10.0f);
}

TEST(ColorsPresetAsset, MalformedPresetsAndListsAreRefusedWithTheReason) {
  struct Case {
    const char* asset;
    const char* reason;
  };
  const Case cases[] = {
      {R"({})", "\"presets\" list"},
      {R"({"presets": [{"colorHigh": "#fff"}]})", "needs a \"name\""},
      {R"({"presets": [{"name": "a", "colorHigh": "#ffff"}]})", "colorHigh"},
      {R"({"presets": [{"name": "a", "colorHigh": "#gg0000"}]})", "colorHigh"},
      {R"({"presets": [{"name": "a", "jumpColor": [1, 2]}]})", "jumpColor"},
      {R"({"presets": [{"name": "a", "fogSize": "far"}]})", "fogSize"},
      {R"({"presets": [{"name": "a"}, {"name": "a"}]})", "two presets are named \"a\""},
      {R"({"presets": [{"name": "a"}], "levelPresetsQueue": ["a", "b"]})", "levelPresetsQueue names no preset"},
      {R"({"presets": [{"name": "a"}], "ultraComboPreset": "u"})", "ultraComboPreset names no preset"},
  };
  for (const Case& c : cases) {
    ColorsPresets library;
    std::string error;
    EXPECT_FALSE(ColorsPresets::Load(json::parse(c.asset), library, error)) << c.asset;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.asset << " -> " << error;
    EXPECT_TRUE(library.all().empty()) << c.asset;
  }
}

TEST(ColorsPresetAsset, LibraryFindsPresetsByNameAndPlace) {
  ColorsPresets library;
  std::string error;
  ASSERT_TRUE(ColorsPresets::Load(json::parse(R"({"presets": [{"name": "a"}, {"name": "b"}, {"name": "u"}],
      "levelPresetsQueue": ["b", "a"], "ultraComboPreset": "u"})"), library, error)) << error;
  const ColorsPreset* b = library.Find("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(library.At(1), b);
  EXPECT_EQ(library.IndexOf(b), 1);
  EXPECT_EQ(library.At(-1), nullptr);
  EXPECT_EQ(library.At(3), nullptr);
  EXPECT_EQ(library.Find("c"), nullptr);
  EXPECT_EQ(library.IndexOf(nullptr), -1);
  ASSERT_EQ(library.levelRotation().size(), 2u);
  EXPECT_EQ(library.levelRotation()[0], b);
  EXPECT_EQ(library.ultraComboPreset(), library.Find("u"));
}

// --- the shipped presets --------------------------------------------------------------------

using testsupport::Contrast;
using testsupport::Distance;

TEST(ShippedColorsPresets, EightLevelPalettesAndAnUltraPalette) {
  const ColorsPresets& presets = ColorsPresets::Get();
  ASSERT_GE(presets.levelRotation().size(), 8u);
  std::set<const ColorsPreset*> distinct(presets.levelRotation().begin(), presets.levelRotation().end());
  EXPECT_EQ(distinct.size(), presets.levelRotation().size());
  ASSERT_NE(presets.ultraComboPreset(), nullptr);
  EXPECT_EQ(distinct.count(presets.ultraComboPreset()), 0u);
  // A level border names a preset by its place in the library.
  const ColorsPreset* third = presets.levelRotation()[2];
  EXPECT_EQ(presets.At(presets.IndexOf(third)), third);
}

TEST(ShippedColorsPresets, EveryPaletteKeepsTheGameReadable) {
  const Color ball = Color::FromRGBA8(255, 196, 64);  // the default skin
  // Combo platforms keep one pink across every level (the scene's combo material), so no
  // palette may give the other platforms a look close to it.
  const Color comboPink = Color::FromRGBA8(255, 120, 200);
  const ColorsPresets& presets = ColorsPresets::Get();
  ASSERT_FALSE(presets.all().empty());
  for (const auto& owned : presets.all()) {
    const ColorsPreset& p = *owned;
    const Color sky = p.cameraColor;
    SCOPED_TRACE(p.name);
    EXPECT_GE(Contrast(ball, sky), 3.0f) << "ball against the sky";
    EXPECT_GE(Contrast(p.colorHigh, sky), 3.0f) << "platform tops against the sky";
    EXPECT_GE(Distance(p.colorHigh, comboPink), 0.4f) << "platforms beside combo platforms";
    EXPECT_GE(Contrast(p.spikesColor, sky), 2.5f) << "spikes against the sky";
    EXPECT_GE(Distance(p.spikesColor, p.colorHigh), 0.35f) << "spikes on their platform";
    EXPECT_GE(Contrast(p.jumpColor, sky), 2.5f) << "jump pads against the sky";
    EXPECT_GE(Distance(p.jumpColor, p.colorHigh), 0.35f) << "jump pads among the platforms";
    EXPECT_GE(Contrast(p.powerUpsMainColor, sky), 3.0f) << "power-ups";
    EXPECT_GE(Contrast(p.portalColor, sky), 2.5f) << "portals";
    EXPECT_GE(p.invisiblePlatformRimColor.a, 0.8f) << "invisible platforms show their rims";
    EXPECT_LE(p.invisiblePlatformColor.a, 0.3f) << "invisible platforms are mostly see-through";
    // The background sits between sky and foreground: visible, but never competing.
    EXPECT_LT(Contrast(p.colorHighBack, sky), Contrast(p.colorHigh, sky));
    EXPECT_GT(Contrast(p.colorHighBack, sky), 1.2f);
    // The fog leaves the foreground clear at the camera's run distance on 16:9 (8.7 to 10
    // units) and fades the background columns (12 units and more) well into the sky.
    RenderSettings fog;
    fog.fog = true;
    fog.fogStartDistance = p.FogStart();
    fog.fogEndDistance = p.FogEnd();
    EXPECT_GE(fog.FogFactor(8.7f), 0.999f);
    EXPECT_GE(fog.FogFactor(10.0f), 0.85f);
    EXPECT_LE(fog.FogFactor(13.0f), 0.6f);
    EXPECT_GT(p.FogEnd(), p.FogStart() + 3);
  }
}

// Jump pads, spikes and combo platforms ask for three different reactions, so on every
// level they must differ in hue and in brightness (a player who tells colours apart
// poorly still sees one lighter or darker than the other).
TEST(ShippedColorsPresets, JumpPadsSpikesAndComboPlatformsStayApart) {
  const Color comboPink = Color::FromRGBA8(255, 120, 200);
  const ColorsPresets& presets = ColorsPresets::Get();
  ASSERT_FALSE(presets.all().empty());
  for (const auto& owned : presets.all()) {
    const ColorsPreset& p = *owned;
    SCOPED_TRACE(p.name);
    struct Pair {
      const char* what;
      Color a, b;
    };
    for (const Pair& pair : {Pair{"jump pads and combo platforms", p.jumpColor, comboPink},
                             Pair{"spikes and combo platforms", p.spikesColor, comboPink},
                             Pair{"jump pads and spikes", p.jumpColor, p.spikesColor}}) {
      EXPECT_GE(Distance(pair.a, pair.b), 0.4f) << pair.what << ": colour";
      EXPECT_GE(Contrast(pair.a, pair.b), 1.4f) << pair.what << ": brightness";
    }
  }
}

}  // namespace
