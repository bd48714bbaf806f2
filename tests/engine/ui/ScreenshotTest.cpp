// Screenshot of a sample page with every widget, drawn by the real renderer under Xvfb
// or SDL's offscreen (EGL) driver: the settings card with toggles and the language
// drop-down opened on the nine language names, a coin counter, energy bolts, the revive
// countdown ring, a clipped store grid, a raw image of a camera's render target,
// buttons in their normal, pressed and disabled tints, a canvas group at half alpha,
// every icon, and a safe-area inset. The PNG is written to ui_sample_page.png (or
// $POGO_UI_SCREENSHOT) for looking at; the test checks the picture is not blank and
// that the list's names left ink. Without any display the test is skipped.
#include <gtest/gtest.h>

#include "tests/support/PictureWindow.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaPanel.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;

const std::vector<std::string> kLanguages = {"English", "한국어",           "简体中文",
                                             "繁體中文", "Bahasa Indonesia", "日本語",
                                             "Português", "Español",         "ไทย"};

RectTransform* At(Component* c, Vector2 anchor, Vector2 pos, Vector2 size,
                  Vector2 pivot = {0.5f, 0.5f}) {
  RectTransform* r = RectOf(c->gameObject());
  r->SetAnchors(anchor, anchor);
  r->SetPivot(pivot);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return r;
}

struct Page {
  Dropdown* language = nullptr;
  Button* home = nullptr;
};

// Builds the sample page; positions are canvas units from the safe panel's bottom-left.
Page BuildSamplePage(const std::shared_ptr<Texture>& preview) {
  Page page;
  const Color ink = Color::FromRGBA8(38, 42, 56);
  const Color accent = Color::FromRGBA8(66, 133, 244);
  Canvas* canvas = UIFactory::CreateCanvas("Page", 0);
  GameObject* safe = UIFactory::CreateObject("Safe Area", canvas->transform());
  RectOf(safe)->Stretch();
  safe->AddComponent<SafeAreaPanel>();
  Transform* root = safe->transform();
  const Vector2 BL{0, 0};

  // The settings card.
  Image* card = UIFactory::CreateImage(root, "Card", Color::FromRGBA8(246, 247, 251), Sprite::RoundedRect(28));
  At(card, BL, {20, 20}, {730, 680}, {0, 0});
  Transform* c = card->transform();
  Text* title = UIFactory::CreateText(c, "Title", "Settings", 44, ink, TextAnchor::MiddleLeft);
  title->SetFontStyle(FontStyle::Bold);
  At(title, BL, {36, 612}, {400, 56}, {0, 0});
  Button* close = UIFactory::CreateButton(c, "Close", "", {56, 56}, Color::FromRGBA8(235, 87, 87));
  At(close, BL, {680, 640}, {56, 56});
  Image* x = UIFactory::CreateImage(close->transform(), "X", Color::white(), Sprite::FromIcon(Icon::Close));
  RectOf(x->gameObject())->Stretch({14, 14}, {-14, -14});

  const struct {
    Icon icon;
    const char* label;
    bool on;
  } rows[] = {{Icon::Speaker, "Sound", true}, {Icon::Vibration, "Vibration", false}, {Icon::Bell, "Notifications", true}};
  for (int i = 0; i < 3; ++i) {
    const float y = 540 - 76.0f * float(i);
    Image* icon = UIFactory::CreateImage(c, "Icon", accent, Sprite::FromIcon(rows[i].icon));
    At(icon, BL, {60, y}, {48, 48});
    Toggle* t = UIFactory::CreateToggle(c, rows[i].label, rows[i].label, rows[i].on);
    At(t, BL, {100, y}, {300, 60}, {0, 0.5f});
    t->targetGraphic->color = Color::FromRGBA8(222, 226, 236);
    if (Text* l = t->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<Text>())
      l->color = ink;
  }
  Text* langLabel = UIFactory::CreateText(c, "Language Label", "Language", 28, ink, TextAnchor::MiddleLeft);
  At(langLabel, BL, {430, 594}, {260, 40}, {0, 0.5f});
  page.language = UIFactory::CreateDropdown(c, "Language", kLanguages, {290, 56});
  At(page.language, BL, {430, 540}, {290, 56}, {0, 0.5f});
  page.language->targetGraphic->color = Color::FromRGBA8(222, 226, 236);
  page.language->itemHeight = 46;
  page.language->itemFontSize = 26;
  page.language->maxListHeight = 440;
  using L = TextLanguage;
  page.language->optionLanguages = {L::Other, L::Korean, L::ChineseSimplified, L::ChineseTraditional, L::Other,
                                    L::Japanese, L::Other, L::Other, L::Other};
  page.language->SetValueWithoutNotify(5);

  Text* version = UIFactory::CreateText(c, "Version", "Version 0.1.0", 22, Color::FromRGBA8(120, 124, 140),
                                        TextAnchor::MiddleLeft);
  At(version, BL, {36, 300}, {300, 30}, {0, 0.5f});

  // A camera's render target, shown by a raw image.
  RawImage* raw = UIFactory::CreateObject("Preview", c)->AddComponent<RawImage>();
  raw->texture = preview;
  At(raw, BL, {36, 110}, {240, 160}, {0, 0});
  Text* rawLabel = UIFactory::CreateText(raw->transform(), "Caption", "RawImage", 20, Color::white());
  At(rawLabel, {0.5f, 0}, {0, 18}, {200, 28});
  rawLabel->SetOutlineSize(2);

  // A panel faded by a canvas group.
  Image* faded = UIFactory::CreateImage(c, "Faded", accent, Sprite::RoundedRect(16));
  At(faded, BL, {300, 110}, {110, 160}, {0, 0});
  faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.45f;
  Text* fadedLabel = UIFactory::CreateText(faded->transform(), "Label", "alpha\n0.45", 24, Color::white());
  RectOf(fadedLabel->gameObject())->Stretch();

  // Every icon, in a strip along the card's foot.
  for (int i = 1; i < int(Icon::Count); ++i) {
    const Color tint = Icon(i) == Icon::Coin ? Color::white() : (i % 2 ? ink : accent);
    Image* icon = UIFactory::CreateImage(c, IconName(Icon(i)), tint, Sprite::FromIcon(Icon(i)));
    At(icon, BL, {28 + 38.0f * float(i), 60}, {34, 34});
  }

  // Right column: coins and energy.
  Image* coin = UIFactory::CreateImage(root, "Coin", Color::white(), Sprite::FromIcon(Icon::Coin));
  At(coin, BL, {800, 660}, {56, 56});
  Text* coins = UIFactory::CreateText(root, "Coins", "12,345", 40, Color::white(), TextAnchor::MiddleLeft);
  coins->SetFontStyle(FontStyle::Bold);
  coins->SetOutlineSize(3);
  coins->outlineColor = Color::FromRGBA8(120, 70, 10);
  At(coins, BL, {836, 660}, {200, 56}, {0, 0.5f});
  for (int i = 0; i < 5; ++i) {
    Image* bolt = UIFactory::CreateImage(root, "Energy", i < 3 ? Color::FromRGBA8(255, 208, 40) : Color(1, 1, 1, 0.25f),
                                         Sprite::FromIcon(Icon::EnergyBolt));
    At(bolt, BL, {1050 + 40.0f * float(i), 660}, {40, 48});
  }

  // The revive countdown ring, two thirds left.
  Image* ringBack = UIFactory::CreateImage(root, "Ring Back", Color(1, 1, 1, 0.18f), Sprite::FromIcon(Icon::Ring));
  At(ringBack, BL, {880, 510}, {160, 160});
  Image* ring = UIFactory::CreateImage(root, "Ring", Color::FromRGBA8(80, 220, 120), Sprite::FromIcon(Icon::Ring));
  At(ring, BL, {880, 510}, {160, 160});
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = Image::kRadialTop;
  ring->SetFillAmount(0.66f);
  Text* count = UIFactory::CreateText(ring->transform(), "Count", "5", 64, Color::white());
  count->SetFontStyle(FontStyle::Bold);
  RectOf(count->gameObject())->Stretch();
  Text* revive = UIFactory::CreateText(root, "Revive", "REVIVE?", 36, Color::white());
  revive->SetFontStyle(FontStyle::Bold);
  revive->SetOutlineSize(3);
  revive->outlineColor = Color::FromRGBA8(20, 80, 40);
  At(revive, BL, {1110, 550}, {240, 50});
  Button* watch = UIFactory::CreateButton(root, "Watch", "   Watch", {220, 64}, Color::FromRGBA8(80, 190, 110));
  At(watch, BL, {1110, 480}, {220, 64});
  Image* video = UIFactory::CreateImage(watch->transform(), "Video", Color::white(), Sprite::FromIcon(Icon::Video));
  At(video, {0, 0.5f}, {46, 0}, {40, 32});

  // The store grid in a scroll area: three columns, the third row clipped by the viewport.
  RectTransform* content = nullptr;
  ScrollRect* store = UIFactory::CreateScrollView(root, "Store", {450, 290}, &content);
  At(store, BL, {795, 125}, {450, 290}, {0, 0});
  Image* storeBack = store->gameObject()->AddComponent<Image>();
  storeBack->color = Color(1, 1, 1, 0.08f);
  storeBack->sprite = Sprite::RoundedRect(16);
  storeBack->type = Image::Type::Sliced;
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {136, 112};
  grid->spacing = {10, 10};
  grid->padding = {8, 8, 8, 8};
  grid->constraintCount = 3;
  content->SetSizeDelta({0, 3 * 112 + 2 * 10 + 16});
  const Icon goods[] = {Icon::Trophy, Icon::Medal, Icon::Cart, Icon::Gear, Icon::Star,
                        Icon::Home, Icon::Play, Icon::Check, Icon::Bell};
  const Color tints[] = {Color::FromRGBA8(255, 196, 60), Color::FromRGBA8(200, 210, 230),
                         Color::FromRGBA8(120, 200, 255)};
  for (int i = 0; i < 9; ++i) {
    Image* cell = UIFactory::CreateImage(content, "Cell", Color::FromRGBA8(52, 66, 100), Sprite::RoundedRect(18));
    cell->gameObject()->AddComponent<Button>()->targetGraphic = cell;
    Image* icon = UIFactory::CreateImage(cell->transform(), "Icon", tints[i % 3], Sprite::FromIcon(goods[i]));
    At(icon, {0.5f, 0.5f}, {0, 12}, {64, 64});
    Text* price = UIFactory::CreateText(cell->transform(), "Price", std::to_string(250 * (i + 1)), 22, Color::white());
    At(price, {0.5f, 0}, {0, 16}, {120, 26});
  }

  // Buttons: normal, held down (pressed tint) and not interactable (disabled tint).
  Button* play = UIFactory::CreateButton(root, "Play", "Play", {140, 64});
  At(play, BL, {870, 70}, {140, 64});
  page.home = UIFactory::CreateButton(root, "Home", "Home", {140, 64});
  At(page.home, BL, {1020, 70}, {140, 64});
  Button* locked = UIFactory::CreateButton(root, "Locked", "Locked", {140, 64}, Color::FromRGBA8(66, 133, 244));
  At(locked, BL, {1170, 70}, {140, 64});
  locked->interactable = false;
  return page;
}

TEST(ScreenshotTest, SamplePageWithEveryWidget) {
  Screen::SetSafeArea({24, 0, float(kW - 24), float(kH)});  // a notch on the left
  testutil::PictureRun pic;
  if (!pic.Open("UI sample page", kW, kH)) {
    Screen::SetSafeArea({});
    GTEST_SKIP() << "no display to draw on: " << pic.error;
  }
  const char* env = std::getenv("POGO_UI_SCREENSHOT");
  // Beside the test binary (build/tests/), never in whatever directory the run started in.
  const std::string path = env ? env : testutil::PathBesideTestBinary("ui_sample_page.png");
  Renderer& renderer = Renderer::Install(pic.window, path);
  ASSERT_TRUE(renderer.ready());
  {
    auto* camGo = GameObject::Create("Camera");
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>()->backgroundColor = Color::FromRGBA8(30, 42, 68);
    // A preview camera renders a turned box into a texture for the raw image.
    auto target = Texture::CreateRenderTarget(240, 160);
    auto* previewGo = GameObject::Create("Preview Camera");
    previewGo->transform()->SetPosition({100, 0, -6});
    auto* preview = previewGo->AddComponent<Camera>();
    preview->backgroundColor = Color::FromRGBA8(250, 236, 210);
    preview->targetTexture = target;
    preview->cullingMask = RenderLayers::Bit(RenderLayers::kUI);
    auto mat = Material::Create(Shader::UnlitColor());
    mat->SetColor("_Color", Color::FromRGBA8(235, 120, 60));
    auto* box = GameObject::Create("Box");
    box->layer = RenderLayers::kUI;
    box->transform()->SetPosition({100, 0, 0});
    box->transform()->SetLocalEulerAngles({25, 35, 10});
    box->transform()->SetLocalScale({2.5f, 2.5f, 2.5f});
    box->AddComponent<MeshRenderer>(Mesh::Box(), mat);

    Page page = BuildSamplePage(target);
    pic.Draw();
    // Hold the Home button down, then open the language list from code (a tap would
    // end the press).
    const Vector3 home = RectOf(page.home->gameObject())->worldCenter();
    Input::FeedPointerDown({home.x, float(kH) - home.y});
    pic.Draw();
    page.language->Show();
    ASSERT_TRUE(page.language->isExpanded());
    pic.Draw(3);
    EXPECT_TRUE(page.home->isPressed());
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer.ReadPixels(px, w, h));
  ASSERT_EQ(w, kW);
  ASSERT_TRUE(Renderer::WriteScreenshot()) << path;
  // Not blank: many distinct colours.
  std::vector<bool> seen(1 << 15, false);
  int distinct = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const int key = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
    if (!seen[size_t(key)]) {
      seen[size_t(key)] = true;
      ++distinct;
    }
  }
  EXPECT_GT(distinct, 200);
  // The open list (light background) holds dark text pixels of the names.
  int dark = 0;
  for (int y = 200; y < 560; ++y)
    for (int x = 470; x < 730; ++x) {
      const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      dark += p[0] < 110 && p[1] < 110 && p[2] < 120;
    }
  EXPECT_GT(dark, 2000) << "the language names left too little ink";
  pic.rt.reset();
  pic.window.Close();
  Screen::SetSafeArea({});
}

}  // namespace
