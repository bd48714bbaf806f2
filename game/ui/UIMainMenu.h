// UIMainMenu: the page shown when the game scene starts. It shows the logo, the energy
// budget (five pips and the recharge countdown), starts a run when the player taps the
// play zone and has energy (otherwise offers the energy shop), and leads to the skin
// store, the settings, the achievements and the leaderboards.
//
// Its per-frame routine (UpdateGame) runs from Initialise until the page object is
// destroyed, also while the page is hidden during a run: it handles the back key (the
// quit prompt) and advances the energy recharge clock.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectName.h"
#include "engine/core/Routine.h"
#include "game/ui/UIPage.h"
#include "game/ui/UIScalableObject.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class UIMainMenu : public UIPage {
 public:
  static constexpr int kPips = 5;

  UIScalableObject logoScalable;
  /// The full-screen play area; a press on it calls TapToPlay.
  engine::Handle<engine::GameObject> tapToPlayZone;
  engine::Handle<engine::Button> storeButton;
  engine::Handle<engine::Button> settingButton;
  engine::Handle<engine::Button> achievementButton;
  engine::Handle<engine::Button> leaderboardButton;
  engine::Handle<engine::Text> playNotifyText;
  UIScalableObject storeButtonScalable;
  /// Beside the pips: the countdown, "Full" or empty.
  engine::Handle<engine::Text> energyCount;
  std::array<engine::Handle<engine::GameObject>, kPips> energyGaugeScales;
  /// The remaining recharge time last read, in seconds.
  float RemainTime = 0;
  /// The countdown's text, built in place when its whole seconds change. Recycled
  /// storage: the page is built again at every scene load, and a countdown in most
  /// scripts outgrows a string's inline room.
  engine::ObjectName::Storage rechargeTimeText;
  engine::RoutineHandle updateCoroutine;
  /// The rest of the page (energy row, play label, the other buttons) pops in and out
  /// with the logo, so nothing stands alone while the page goes.
  std::vector<UIScalableObject, engine::RecyclingAllocator<UIScalableObject>> companionScalables;  // recycled

  /// The pages the buttons lead to, set by the parts that own them. While one is not set
  /// its button leaves the menu as it is (nothing would be shown in its place).
  static inline std::function<void()> openSkinStore;   // the skin store (hides the menu)
  static inline std::function<void()> openSettings;    // shown above the menu
  static inline std::function<void()> openEnergyShop;  // shown above the menu

  bool IsEnergyFull() const;

  void Initialise() override;
  void PlayShowAnimation() override;
  void PlayHideAnimation() override;
  void Update() override;
  void OnDestroy() override;

  void StartUpdateRoutine();
  void StopUpdateRoutine();
  /// The run controller's call after every change of the energy count.
  void SetEnergyChange(int energyNum) { OnEnergyRecharged(energyNum); }
  /// Shows pips 0..energyNum-1 and hides the rest; empties the countdown when not full.
  void OnEnergyRecharged(int energyNum);

  /// Starts a run when there is energy; otherwise offers the energy shop.
  void TapToPlay();
  void StoreButton();
  void SettingButton();
  void AchievementButton();
  void LaaderboardButton();
  void OnGotoStore();
  void OnQuitGame();
  void OnQuitCancel();

  /// One pass of the per-frame routine (the quit prompt, then the countdown).
  void UpdatePass(float deltaTime);
  /// The countdown text for a remaining time: minutes (when any) then seconds, as
  /// components ("10m0s", "1m1s", "59s", "0s").
  static void FormatRemainTime(float seconds, std::string& out);
  static void FormatRemainTime(float seconds, engine::ObjectName::Storage& out);

  /// Builds the page's widgets on its own canvas.
  static UIMainMenu* Build();

 private:
  // The whole seconds rechargeTimeText shows (-1: none yet): a frame within the same
  // second has nothing to format.
  long long formattedSeconds_ = -1;
  engine::Routine UpdateGame();
  float pulseTime_ = 0;
};
