// The placeholder ads' "Ad" badge holds its word in every language: the word is twice as
// long in some of them, and the badge grows with it when the language changes. An ad shown
// after a change of language reads the new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/shell/AdsDummyController.h"
#include "game/ui/TextUtils.h"
#include "tests/support/SteppedRuntime.h"

using namespace engine;

// Checks that the placeholder ad canvas follows the selected language both while a banner is up
// and when the language changed before it was shown. Each test instantiates the registered canvas
// template in a stepped runtime, switches locale through static Localization calls, runs a frame
// and reads the live UI objects back. Locale and scene registry are reached through static calls
// rather than the Runtime object, so both tests end by selecting locale 0 and clearing the
// registry.
TEST(AdsBadge, TheBadgeHoldsItsWordInEveryLanguage) {
  Runtime rt(testutil::Stepped());
  SceneManager::ClearRegistry();
  SceneManager::Register("First", [] {});
  SceneManager::LoadScene("First");
  rt.Frame();
  Localization::EnsureLoaded();
  ASSERT_TRUE(Localization::IsInitialised());
  AdsDummyController::RegisterTemplate();
  GameObject* copy = Instantiate(Templates::Get("AdsDummyCanvas"));
  ASSERT_NE(copy, nullptr);
  AdsDummyController* ads = copy->GetComponent<AdsDummyController>();
  ads->Init(BannerPosition::Bottom);
  ads->ShowBanner();
  rt.Frame();
  GameObject* badgeObject = GameObject::Find("AdBadge");
  ASSERT_NE(badgeObject, nullptr);
  Transform* badge = badgeObject->transform();
  Text* label = badge->Find("Label")->gameObject()->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  // Baseline taken before any locale switch; it serves as the lower bound in the loop and as the
  // exact width expected once locale 0 is selected again.
  const float englishWidth = static_cast<RectTransform*>(badge)->sizeDelta().x;
  for (const Locale& locale : Localization::AvailableLocales()) {
    SCOPED_TRACE(locale.code);
    Localization::SelectLocale(Localization::FindLocale(locale.code));
    rt.Frame();
    const float width = static_cast<RectTransform*>(badge)->sizeDelta().x;
    // The 8 units are the least room left around the word: a label preferring 40 needs a badge of
    // at least 48.
    EXPECT_GE(width, label->preferredWidth() + 8) << label->text();
    EXPECT_GE(width, englishWidth);
  }
  Localization::SelectLocale(0);
  // No frame runs after SelectLocale, so the width must already be back by this read; exact
  // equality also proves that the badge shrinks again after a long word.
  EXPECT_EQ(static_cast<RectTransform*>(badge)->sizeDelta().x, englishWidth);
  SceneManager::ClearRegistry();
}

// A language picked while no ad is up is the one every placement reads when it shows.
TEST(AdsBadge, AnAdShownAfterAChangeOfLanguageReadsTheNewLanguage) {
  Runtime rt(testutil::Stepped());
  SceneManager::ClearRegistry();
  SceneManager::Register("First", [] {});
  SceneManager::LoadScene("First");
  rt.Frame();
  Localization::EnsureLoaded();
  ASSERT_TRUE(Localization::IsInitialised());
  AdsDummyController::RegisterTemplate();
  GameObject* copy = Instantiate(Templates::Get("AdsDummyCanvas"));
  ASSERT_NE(copy, nullptr);
  AdsDummyController* ads = copy->GetComponent<AdsDummyController>();
  ads->Init(BannerPosition::Bottom);
  ads->ShowBanner();
  rt.Frame();
  ads->HideBanner();
  rt.Frame();
  // Held as an owned string so it can still be compared after the locale has changed.
  const std::string english(TextUtils::LocalizeTextView("Ads_Placeholder_Title"));
  for (const char* code : {"es-ES", "th-TH", "ja-JP"}) {
    SCOPED_TRACE(code);
    const int index = Localization::FindLocale(code);
    ASSERT_GE(index, 0);
    Localization::SelectLocale(index);
    rt.Frame();
    const std::string title(TextUtils::LocalizeTextView("Ads_Placeholder_Title"));
    // Without a translation that differs from the English title, the checks below could not tell a
    // stale banner from an updated one.
    ASSERT_NE(title, english);
    ads->ShowBanner();
    rt.Frame();
    std::vector<Text*> texts;
    ads->bannerObject->GetComponentsInChildren(texts, false);
    bool found = false;
    for (Text* t : texts) found = found || t->text() == title;
    EXPECT_TRUE(found) << "the banner's title is not in the new language";
    for (Text* t : texts) EXPECT_NE(t->text(), english);
    ads->HideBanner();
    rt.Frame();
  }
  Localization::SelectLocale(0);
  SceneManager::ClearRegistry();
}
