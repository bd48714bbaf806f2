// Changing the language on a built game scene: every bound label of the menu, the store,
// the run's HUD and the game-over page reads the new language at once, composed labels
// (the coins-for-a-video button, the achievements count, the leaderboards' lines) are
// written again, Han characters take the regional forms of the new language, labels fit
// their boxes in every language, and every character of every language's texts has a
// glyph in the font chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/DrawnGame.h"
#include "tests/support/EndOfRun.h"
#include "tests/support/FreshData.h"
#include "tests/support/PictureWindow.h"
#include "tests/support/ScriptedAdsProvider.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextScript.h"
#include "engine/ui/UIFactory.h"
#include "game/run/GameController.h"
#include "game/run/ScorePointer.h"
#include "engine/render/TextMesh.h"
#include "game/scenes/Scenes.h"
#include "game/shell/AdsManager.h"
#include "game/shell/SaveController.h"
#include "game/store/StoreController.h"
#include "game/store/UIInAppStore.h"
#include "game/store/UIStorePage.h"
#include "game/ui/GameServicesPages.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"
#include "game/ui/UIAchievementsPage.h"
#include "game/ui/UIBusyOverlay.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UILeaderboardsPage.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UISettingPage.h"
#include "game/ui/UISystemPopup.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLanguages[] = {"ko-KR", "th-TH", "en-US"};

void Select(std::string_view code) {
  const int index = Localization::FindLocale(code);
  ASSERT_GE(index, 0) << code;
  Localization::SelectLocale(index);
}

std::string Text(std::string_view key) { return std::string(TextUtils::LocalizeTextView(key)); }

struct LanguageSwitchTest : ::testing::Test {
  LogCapture quiet;
  fs::path dir = fs::temp_directory_path() /
                 ("pogo_language_switch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  std::unique_ptr<Runtime> rt;
  std::map<std::string, std::string> english;  // key -> its English text, for the keys checked

  LanguageSwitchTest() {
    testutil::StartOnFreshDataIn(dir);
    SaveController::Initialise(false, false, 0.0f);
    rt = std::make_unique<Runtime>();
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt->RunFrames(60);
    Select("en-US");
  }
  ~LanguageSwitchTest() override {
    Select("en-US");
    UIBusyOverlay::Reset();
    testutil::StopGameAndRemoveData(rt, dir);
  }

  // Switches to each language in turn (no frame in between) and checks that every bound
  // label on screen shows its key's text in that language, and that each of `required`
  // is among them and reads differently from English.
  void ExpectLabelsFollow(std::initializer_list<std::string_view> required) {
    for (std::string_view key : required) english[std::string(key)] = Text(key);
    for (const char* code : kLanguages) {
      SCOPED_TRACE(code);
      Select(code);
      std::map<std::string, bool> seen;
      for (LocalizedText* label : LocalizedText::BoundLabels()) {
        if (!label->isActiveAndEnabled() || label->formatted() || label->key().empty()) continue;
        ASSERT_NE(label->text(), nullptr);
        EXPECT_EQ(label->text()->text(), Text(label->key())) << label->key();
        seen[std::string(label->key())] = true;
      }
      for (std::string_view key : required) {
        EXPECT_TRUE(seen.contains(std::string(key))) << key << " is not on screen";
        if (std::string_view(code) != "en-US") {
          EXPECT_NE(Text(key), english[std::string(key)]) << key << " untranslated";
        }
      }
    }
  }
};

TEST_F(LanguageSwitchTest, TheMenuItsQuitPromptAndTheStoreReadTheNewLanguageAtOnce) {
  ExpectLabelsFollow({"Menu_TapToPlay"});

  // The quit prompt while it is up: its message and both buttons.
  Input::FeedKeyDown(Key::Back);
  rt->Frame();
  Input::FeedKeyUp(Key::Back);
  rt->Frame();
  UISystemPopup* popup = UIController::GetPage<UISystemPopup>();
  ASSERT_TRUE(popup && popup->IsPageDisplayed());
  ExpectLabelsFollow({"PopupMsg_QuitGame", "PopupButton_OK", "PopupButton_Cancel"});
  popup->ClosePopup(PopupButtonType::CANCEL);
  rt->RunFrames(30);

  UIController::GetPage<UIMainMenu>()->storeButton->Press();
  rt->RunFrames(50);
  UIStorePage* store = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(store && store->IsPageDisplayed());
  ExpectLabelsFollow({"StoreTab_Classic", "StoreTab_Legends", "Skin_Sunny", "Skin_Pebble", "Store_Equipped"});
  // The coins-for-a-video button is composed: "GET\n50" in each language.
  for (const char* code : kLanguages) {
    Select(code);
    EXPECT_EQ(store->coinsForAdsText->text(),
              TextUtils::Format("Store_GetCoins", {std::to_string(StoreController::CoinsForAdsAmount())}))
        << code;
  }
}

TEST_F(LanguageSwitchTest, TheRunsHintsAndTheGameOverPageReadTheNewLanguageAtOnce) {
  GameController::OnStartGame();
  ASSERT_TRUE(GameController::IsGameActive());
  rt->RunFrames(30);
  ExpectLabelsFollow({"Hint_TapToSlam", "Hint_LandOnGlowingColumns"});

  GameController::instance->score = 12;
  testutil::DropBallBelowScreen(5);
  UIGameOver* page = UIController::GetPage<UIGameOver>();
  for (int i = 0; i < 120 && !page->IsPageDisplayed(); ++i) rt->RunFrames(1);
  ASSERT_TRUE(page->IsPageDisplayed());
  rt->RunFrames(400);  // the revive offer has gone: the navigation is up
  ExpectLabelsFollow({"GameOver_Title", "GameOver_NewBest", "GameOver_Home"});
}

TEST_F(LanguageSwitchTest, TheAchievementsCountAndTheLeaderboardsLinesAreWrittenAgainInTheNewLanguage) {
  GameObject* holder = GameObject::Create("Screens");
  GameObject::DontDestroyOnLoad(holder);
  auto* screens = holder->AddComponent<GameServicesPages>();
  std::vector<AchievementState> states(1);
  states[0].id = "pogovale.achievement.score_100";
  states[0].unlocked = true;
  screens->ShowAchievements(states);
  rt->RunFrames(30);
  UIAchievementsPage* page = UIController::GetPage<UIAchievementsPage>();
  ASSERT_TRUE(page && page->IsPageDisplayed());
  const std::string total = std::to_string(page->rows.size());
  const std::string englishCount = page->countText->text();
  ExpectLabelsFollow({"Achievements_Title", "Achievements_Locked"});
  for (const char* code : kLanguages) {
    Select(code);
    EXPECT_EQ(page->countText->text(), TextUtils::Format("Achievements_Count", {std::to_string(page->UnlockedCount()), total}))
        << code;
    if (std::string_view(code) == "ko-KR") {
      EXPECT_NE(page->countText->text(), englishCount);
    }
  }

  // The leaderboards' composed lines ("No score yet", "You  1234") are filled again.
  screens->ShowLeaderboards({});
  rt->RunFrames(30);
  UILeaderboardsPage* boards = UIController::GetPage<UILeaderboardsPage>();
  ASSERT_TRUE(boards && boards->IsPageDisplayed());
  for (const char* code : kLanguages) {
    Select(code);
    EXPECT_EQ(boards->columns[0].playerBest->text(), Text("Leaderboards_NoScore")) << code;
  }
}

// The pages' titles are bound to their keys after the frame is built: the icon beside a
// title must follow its text's width in every language, not sit where an empty title was.
TEST_F(LanguageSwitchTest, ThePagesTitleIconsStayClearOfTheirTitlesInEveryLanguage) {
  GameObject* holder = GameObject::Create("Screens");
  GameObject::DontDestroyOnLoad(holder);
  auto* screens = holder->AddComponent<GameServicesPages>();
  screens->ShowAchievements({});
  screens->ShowLeaderboards({});
  UISettingPage::Open();
  rt->RunFrames(30);
  for (const char* code : {"ko-KR", "ja-JP", "zh-CN", "en-US", "th-TH"}) {
    SCOPED_TRACE(code);
    Select(code);
    rt->Frame();
    for (const char* key : {"Achievements_Title", "Leaderboards_Title", "Setting_Title"}) {
      engine::Text* title = nullptr;
      for (LocalizedText* label : LocalizedText::BoundLabels())
        if (label->key() == key && label->text()) title = label->text();
      ASSERT_NE(title, nullptr) << key;
      Transform* icon = title->transform()->parent()->Find("TitleIcon");
      ASSERT_NE(icon, nullptr) << key;
      auto* iconRect = static_cast<RectTransform*>(icon);
      auto* titleRect = static_cast<RectTransform*>(title->transform());
      const float iconRight = iconRect->anchoredPosition().x + iconRect->rect().width * 0.5f;
      const float textLeft = titleRect->anchoredPosition().x - title->preferredWidth() * 0.5f;
      EXPECT_LE(iconRight, textLeft) << key << ": the icon covers \"" << title->text() << "\"";
      EXPECT_GE(iconRight, textLeft - 40) << key << ": the icon is far from its title";
    }
  }
}

TEST_F(LanguageSwitchTest, HanCharactersTakeTheFormsOfTheSelectedLanguage) {
  // The same label, never set again: only the language changes.
  GameObject* go = UIFactory::CreateObject("HanLabel");
  engine::Text* label = go->AddComponent<engine::Text>();
  label->SetText("漢字");
  engine::Text* japanese = UIFactory::CreateObject("JapaneseLabel")->AddComponent<engine::Text>();
  japanese->SetText("漢字");
  japanese->SetLanguage(TextLanguage::Japanese);
  struct Case {
    const char* code;
    FontFace face;
  };
  for (Case c : {Case{"zh-CN", FontFace::CjkSimplified}, Case{"zh-TW", FontFace::CjkTraditional},
                 Case{"ko-KR", FontFace::CjkKorean}, Case{"ja-JP", FontFace::CjkJapanese},
                 Case{"zh-CN", FontFace::CjkSimplified}}) {
    Select(c.code);
    EXPECT_EQ(label->missingGlyphCount(), 0) << c.code;
    ASSERT_FALSE(label->layout().runs().empty());
    EXPECT_EQ(label->layout().runs()[0].face, c.face) << c.code;
    japanese->missingGlyphCount();
    EXPECT_EQ(japanese->layout().runs()[0].face, FontFace::CjkJapanese) << c.code << ": its own language stands";
  }
}

TEST_F(LanguageSwitchTest, AShrinkingLabelFitsItsBoxAndGrowsBackForAShortText) {
  engine::Text* label = UIFactory::CreateText(UIFactory::CreateObject("Box")->transform(), "Label", "", 40, Color::white());
  static_cast<RectTransform*>(label->transform())->SetSizeDelta({160, 50});
  LocalizedText* localized = LocalizedText::Bind(label, "PopupMsg_QuitGame")->ShrinkToFit(0.5f);
  EXPECT_LT(label->fontSize(), 40);
  EXPECT_LE(label->preferredWidth(), 160.5f);
  localized->SetKey("PopupButton_OK");
  EXPECT_EQ(label->fontSize(), 40);
  localized->SetKey("PopupMsg_QuitGame");
  localized->ShrinkToFit(0.5f);  // asked again: it still fits down from 40, not from its shrunk size
  localized->SetKey("PopupButton_OK");
  EXPECT_EQ(label->fontSize(), 40);
}

// The best-distance marker's world label is drawn with one font: it follows the language
// and takes the face of the label's script.
TEST_F(LanguageSwitchTest, TheBestMarkerFollowsTheLanguageWithAFontOfItsScript) {
  ScorePointer* marker = Instantiate(Templates::Get("ScorePointer"))->GetComponent<ScorePointer>();
  ASSERT_NE(marker, nullptr);
  marker->InitializeLocalized(ScorePointer::kBestKey, 20);
  struct Case {
    const char* code;
    const char* font;
  };
  for (Case c : {Case{"ko-KR", "NotoSansCJK-Bold.ttc"}, Case{"th-TH", "Garuda-Bold.ttf"}, Case{"ja-JP", "NotoSansCJK-Bold.ttc"},
                 Case{"en-US", ""}}) {
    Select(c.code);
    EXPECT_EQ(marker->scoreText->text, Text(ScorePointer::kBestKey)) << c.code;
    EXPECT_EQ(marker->scoreText->font, c.font) << c.code;
  }
}

// Every character of every language's texts (and of the language names the settings list
// shows) has a glyph in the font chain, so no label ever draws a missing-glyph box.
TEST(LocaleTableGlyphs, EveryCharacterOfEveryLanguageHasAGlyph) {
  nlohmann::json table;
  std::string error;
  ASSERT_TRUE(Assets::TryLoadJson("locale_table", table, error)) << error;
  FontLibrary& fonts = FontLibrary::Get();
  for (FontFace face : {FontFace::Latin, FontFace::Thai, FontFace::CjkJapanese})
    ASSERT_TRUE(fonts.IsAvailable(face)) << FontLibrary::FileName(face, FontStyle::Normal);
  bool sinhala = true;  // a script no font of the chain draws: the check can tell
  fonts.Resolve(U'\u0D9A', TextLanguage::Other, &sinhala);
  ASSERT_FALSE(sinhala);
  for (const auto& locale : table.at("locales")) {
    const std::string code = locale.at("code");
    const TextLanguage language = TextUtils::FontLanguageFor(code);
    std::vector<std::pair<std::string, std::string>> texts{{"name", locale.at("name")}};
    for (const auto& [key, value] : locale.at("texts").items()) texts.emplace_back(key, value.get<std::string>());
    for (const auto& [key, text] : texts) {
      for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == '\n') continue;
        bool found = false;
        fonts.Resolve(cp, language, &found);
        EXPECT_TRUE(found) << code << " " << key << ": no glyph for U+" << std::hex << uint32_t(cp);
      }
    }
  }
}

}  // namespace

namespace {

// Every label bound on the game scene's pages and on the game services' pages (shown or
// not: each is set to its text first) fits its box across, in every language; a text
// that wraps fits its box's height, give or take the line's own spacing.
TEST_F(LanguageSwitchTest, NoLabelOutgrowsItsBoxInAnyLanguage) {
  GameObject* holder = GameObject::Create("Screens");
  GameObject::DontDestroyOnLoad(holder);
  auto* screens = holder->AddComponent<GameServicesPages>();
  screens->ShowAchievements({});
  screens->ShowLeaderboards({});
  screens->AskForPlayerName([](std::optional<std::string>) {});
  rt->RunFrames(30);
  ASSERT_GT(LocalizedText::BoundLabels().size(), 60u);
  for (const Locale& locale : Localization::AvailableLocales()) {
    SCOPED_TRACE(locale.code);
    Select(locale.code);
    for (LocalizedText* label : LocalizedText::BoundLabels()) {
      label->Refresh();
      engine::Text* t = label->text();
      const Vector2 size = t->preferredSize();
      const Rect box = static_cast<RectTransform*>(t->transform())->rect();
      EXPECT_EQ(t->missingGlyphCount(), 0) << label->key();
      if (box.width <= 0) continue;  // a label sized by its text
      if (t->horizontalOverflow() == engine::Text::Overflow::Wrap) {
        EXPECT_LE(size.y, box.height * 1.25f) << label->key() << ": " << std::string_view(t->text());
      } else {
        EXPECT_LE(size.x, box.width + 0.5f) << label->key() << ": " << std::string_view(t->text());
      }
    }
  }
}

}  // namespace

// Pictures of the menu, a run's HUD with the first-run hint and the game-over page with
// its revive offer in Korean, Simplified Chinese, Japanese and Thai (skipped where nothing
// can be drawn). The language is changed on the scene already built, in English, so the
// pictures show the switch without a restart; every label drawn has all its glyphs.
TEST(LanguageShowcaseTest, MenuHudAndGameOverInFourLanguages) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_language_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Language showcase", 1280, 720, ScriptedAds::StartWithVideoLoaded))
    GTEST_SKIP() << "no display to draw on: " << pic.error;
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);
  auto expectGlyphs = [](const std::string& where) {
    for (LocalizedText* label : LocalizedText::BoundLabels()) {
      if (label->isActiveAndEnabled()) {
        EXPECT_EQ(label->text()->missingGlyphCount(), 0) << where << " " << label->key();
      }
    }
  };
  struct Case {
    const char* code;
    const char* suffix;
  };
  for (Case c : {Case{"ko-KR", "ko"}, Case{"zh-CN", "zh-CN"}, Case{"ja-JP", "ja"}, Case{"th-TH", "th"}}) {
    SCOPED_TRACE(c.code);
    Select(c.code);
    UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
    ASSERT_TRUE(menu && menu->IsPageDisplayed());
    pic.Draw(2);
    expectGlyphs("menu");
    testutil::ShootScreen(pic, ("menu-" + std::string(c.suffix) + ".png").c_str());

    GameController::SetHighScore(40);
    GameController::OnStartGame();
    pic.Draw(90);
    ASSERT_TRUE(GameController::IsGameActive());
    expectGlyphs("hud");
    testutil::ShootScreen(pic, ("hud-" + std::string(c.suffix) + ".png").c_str());

    GameController::instance->score = 57;
    testutil::DropBallBelowScreen(30);
    UIGameOver* page = UIController::GetPage<UIGameOver>();
    for (int i = 0; i < 120 && !page->reviveAvailable; ++i) pic.Draw(1);
    ASSERT_TRUE(page->reviveAvailable);
    pic.Draw(80);
    expectGlyphs("game over");
    testutil::ShootScreen(pic, ("gameover-" + std::string(c.suffix) + ".png").c_str());

    page->HomeButton();
    for (int i = 0; i < 200 && !(UIController::GetPage<UIMainMenu>() && UIController::GetPage<UIMainMenu>()->IsPageDisplayed()); ++i)
      pic.Draw(1);
    pic.Draw(60);
  }
  Select("en-US");
}

// Pictures of the store and the energy shop over it in Indonesian and Thai, the two
// languages with the longest texts (skipped where nothing can be drawn).
TEST(LanguageShowcaseTest, StoreAndEnergyShopInTheLongestLanguages) {
  LogCapture quiet;
  testutil::DrawnGame drawn("pogo_language_store_showcase_");
  testutil::PictureRun& pic = drawn.pic;
  if (!drawn.Open("Language store showcase", 1280, 720, ScriptedAds::StartWithVideoLoaded))
    GTEST_SKIP() << "no display to draw on: " << pic.error;
  ASSERT_TRUE(Renderer::Install(pic.window).ready());
  pic.Draw(100);
  UIController::GetPage<UIMainMenu>()->storeButton->Press();
  pic.Draw(60);
  UIStorePage* store = UIController::GetPage<UIStorePage>();
  ASSERT_TRUE(store && store->IsPageDisplayed());
  for (const char* code : {"id-ID", "th-TH"}) {
    Select(code);
    pic.Draw(2);
    testutil::ShootScreen(pic, ("store-" + std::string(code).substr(0, 2) + ".png").c_str());
    store->inAppStoreButton->Press();
    pic.Draw(60);
    testutil::ShootScreen(pic, ("energyshop-" + std::string(code).substr(0, 2) + ".png").c_str());
    if (UIInAppStore* shop = UIController::GetPage<UIInAppStore>()) shop->CloseButton();
    pic.Draw(60);
  }
  Select("en-US");
}
