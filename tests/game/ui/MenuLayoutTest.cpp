// The main menu over the real game scene: "tap to play" stands clear of the platform tops
// the camera shows under it, on the common screen shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/level/Platform.h"
#include "game/scenes/Scenes.h"
#include "game/ui/UIController.h"
#include "game/ui/UIMainMenu.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(MenuLayout, TapToPlayStandsClearOfThePlatformTops) {
  LogCapture quiet;
  const fs::path dir = fs::temp_directory_path() / "pogo_menu_layout";
  fs::remove_all(dir);
  fs::create_directories(dir);
  Paths::SetPersistentDataPath(dir.string());
  StoredSettings::Load(dir.string());
  struct Shape {
    int w, h;
  };
  for (Shape shape : {Shape{1280, 720}, Shape{1920, 1080}, Shape{2400, 1080}, Shape{1024, 768}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    Runtime rt;
    Screen::SetSize(shape.w, shape.h);
    game::RegisterScenes();
    SceneManager::LoadScene("Game");
    rt.RunFrames(120);  // the menu settles; the camera is on its menu framing
    UIMainMenu* menu = UIController::GetPage<UIMainMenu>();
    ASSERT_NE(menu, nullptr);
    Text* hint = menu->playNotifyText.Get();
    ASSERT_NE(hint, nullptr);
    Vector3 c[4];
    static_cast<RectTransform*>(hint->transform())->GetWorldCorners(c);
    Rect text = RectTransform::BoundsOfCorners(c);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // The highest point on screen of any platform top under the text's width: the top
    // face's far edge (it rises on screen as it goes back).
    float highestTop = -1e9f;
    int under = 0;
    std::vector<Platform*> platforms;
    for (GameObject* root : SceneManager::GetActiveScene()->rootObjects())
      root->GetComponentsInChildren<Platform>(platforms, false);
    for (Platform* p : platforms) {
      if (p->type == PlatformType::Background) continue;
      Vector3 pos = p->transform()->position();
      Vector3 l = cam->WorldToScreenPoint({pos.x - 0.5f, pos.y, 0.5f});
      Vector3 r = cam->WorldToScreenPoint({pos.x + 0.5f, pos.y, 0.5f});
      if (std::max(l.x, r.x) < text.xMin() || std::min(l.x, r.x) > text.xMax()) continue;
      ++under;
      highestTop = std::max({highestTop, l.y, r.y});
    }
    ASSERT_GT(under, 0) << "no platform under the text to check against";
    EXPECT_GE(text.yMin(), highestTop + 0.02f * shape.h) << "text bottom " << text.yMin() << ", top " << highestTop;
  }
  Screen::SetSize(1280, 720);  // the next test in this process starts on the default screen
  fs::remove_all(dir);
}

}  // namespace
