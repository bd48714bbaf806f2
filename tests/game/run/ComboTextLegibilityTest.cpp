// The combo texts and the score's "+N" as the game scene builds them, read against every
// shipped colour preset: large, solidly outlined, and light enough against each sky that
// a glance mid-jump is enough, whatever the level and the combo tier.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/level/ColorsPreset.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/ScoreAnimationController.h"
#include "game/ui/UIGame.h"
#include "tests/support/ColorContrast.h"

using namespace engine;

namespace {

using testsupport::Contrast;
using testsupport::Over;

TEST(ComboTextLegibility, CountTextsReadOnEveryPresetAtEveryTier) {
  LogCapture quiet;
  Runtime rt;
  GameObject::Create("ComboVisualizer")->AddComponent<ComboVisualizer>();
  ComboTexts texts = BuildComboTexts();
  ASSERT_NE(texts.countText1, nullptr);
  const ColorsPresets& presets = ColorsPresets::Get();
  ASSERT_FALSE(presets.all().empty());
  for (FloatingText::TextStyle style : {FloatingText::TextStyle::Normal, FloatingText::TextStyle::ComboBreak}) {
    const FloatingText::TextLookSettings& look = texts.countText1->GetLookSettings(style);
    EXPECT_GE(look.fontSize, 60) << int(style);      // on the 1280x720 reference canvas
    EXPECT_GE(look.outlineSize, 4.0f) << int(style);
  }
  const Color outline = texts.countText1->textRef->outlineColor;
  EXPECT_GE(outline.a, 0.95f);
  for (ComboState tier : {ComboState::None, ComboState::Basic, ComboState::Middle, ComboState::Ultra}) {
    const Color fill = ComboVisualizer::GetStateColor(tier);
    SCOPED_TRACE(int(tier));
    EXPECT_GE(Contrast(fill, outline), 7.0f) << "fill against its outline";
    for (const auto& preset : presets.all()) {
      EXPECT_GE(Contrast(fill, preset->cameraColor), 3.5f) << preset->name << ": against the sky";
    }
  }
}

TEST(ComboTextLegibility, ThePlusPointsReadThroughTheirOpacityOnEveryPreset) {
  LogCapture quiet;
  Runtime rt;
  UIGame* page = UIGame::Build();
  ASSERT_NE(page, nullptr);
  ScoreAnimationController* anim = page->scoreAnimation;
  ASSERT_NE(anim, nullptr);
  for (Text* plus : {anim->additionalScoreText1, anim->additionalScoreText2}) {
    ASSERT_NE(plus, nullptr);
    EXPECT_GE(plus->fontSize(), 50);
    EXPECT_GE(plus->outlineSize(), 4.0f);
    EXPECT_GE(plus->outlineColor.a, 0.95f);
    for (const auto& preset : ColorsPresets::Get().all()) {
      // Shown at 0.65 opacity (the display sets it), outline and fill alike.
      Color sky = preset->cameraColor;
      Color fill = Over(plus->color, 0.65f, sky);
      Color rim = Over(plus->outlineColor, 0.65f * plus->outlineColor.a, sky);
      EXPECT_GE(Contrast(fill, sky), 4.0f) << preset->name;
      EXPECT_GE(Contrast(fill, rim), 4.5f) << preset->name;
    }
  }
}

}  // namespace
