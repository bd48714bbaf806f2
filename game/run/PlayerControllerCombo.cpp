// The combo rules of the ball: counting combo landings, misses, breaks and the tiers.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "game/level/ColorsController.h"
#include "game/level/ParticleSetuper.h"
#include "game/framework/AudioController.h"
#include "game/run/ComboVisualizer.h"
#include "game/run/FloatingText.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/run/RunStats.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

namespace {

// A combo text in the player's language ("COMBO X{0}" and the tiers' texts), built in a
// buffer of its own: these show during play, where nothing may reach the heap. The
// floating text copies it at once, so one buffer serves them all.
class ComboTextBuffer {
 public:
  void clear() { size_ = 0; }
  // Text past the 256-byte limit is cut off: with 250 bytes held, a 10-byte piece adds only its
  // first 6.
  void append(const char* p, size_t n) {
    n = std::min(n, sizeof data_ - size_);
    std::memcpy(data_ + size_, p, n);
    size_ += n;
  }
  void push_back(char c) {
    if (size_ < sizeof data_) data_[size_++] = c;
  }
  std::string_view view() const { return {data_, size_}; }

 private:
  char data_[256];
  size_t size_ = 0;
};

// The returned view points into the one static buffer, so it holds only until the next call; use
// it before building another text.
std::string_view ComboText(std::string_view key, int combo) {
  static ComboTextBuffer buffer;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, combo).ptr;
  const std::array<std::string_view, 1> args{std::string_view(digits, size_t(end - digits))};
  LocalizedText::FormatInto(buffer, TextUtils::LocalizeTextView(key), args);
  return buffer.view();
}

}  // namespace
using Style = FloatingText::TextStyle;

// The count is raised first, so the points and the tier check in OnComboIncreased both use the new
// value.
void PlayerController::OnComboPlatformHitted() {
  PlayerController* p = instance;
  if (!p) return;
  // After a booster flight a lower count jumps straight to the ultra tier: 4 becomes 15, while 17
  // becomes 18. Landing on exactly ultraStateHits matters, as OnComboIncreased tests for equality.
  // The flag stays set here because InitUltraComboState still reads it to pick its text.
  if (p->checkForPerfectLanding)
    p->combo = p->combo >= p->ultraStateHits ? p->combo + 1 : p->ultraStateHits;
  else
    p->combo += 1;
  if (GameController::IsGameActive()) ++p->comboLandingsCount;
  GameController::AddScorePoints(p->combo, 1.15f);
  p->OnComboIncreased();
}

// A count of 1 has nothing to break, so a repeated miss scores its one point without showing the
// miss text again.
void PlayerController::OnNotComboPlatformHitted() {
  if (combo != 1) BreakCombo(true);
  checkForPerfectLanding = false;
  GameController::AddScorePoints(1, 1.15f);
}

// A break at count 3 has no tier to lose, so it shows the miss text without the sound; with showUI
// false neither comes.
void PlayerController::BreakCombo(bool showUI) {
  // This test and the sound test below read comboState, so they must come before OnComboIncreased,
  // which resets it to None.
  if (comboState == ComboState::Ultra) ColorsController::OnUltraComboBroke();
  if (showUI && comboState != ComboState::None)
    AudioController::PlaySound(AudioController::GetSounds().comboLostSound, 1.0f, 1.0f);
  combo = 1;
  OnComboIncreased();
  if (showUI) DisplayComboText(TextUtils::LocalizeTextView("Combo_Miss"), Style::ComboBreak);
}

// Tiers are entered only on exact counts. With the default limits of 5, 10 and 15, a count of 7 or
// 16 shows just the number and the tier stays as it was. A break also comes through here with
// count 1; the best figures use max, so they don't drop.
void PlayerController::OnComboIncreased() {
  if (triggerConditionType == ProductData::TriggerConditionType::Combo && combo == triggerConditionCount)
    RunTriggerAction();
  bestCombo = std::max(bestCombo, combo);
  RunStats::bestCombo = std::max(RunStats::bestCombo, combo);
  if (combo == 1) InitNoneComboState();
  else if (combo == basicStateHits) InitBasicComboState();
  else if (combo == middleStateHits) InitMiddleComboState();
  else if (combo == ultraStateHits) InitUltraComboState();
  else DisplayComboText(ComboText("Combo_Count", combo), Style::Normal);
}

namespace {
void TintHighlight(PlayerController& p, ComboState state) {
  if (!p.comboPlatformHihlightMaterial) return;
  p.comboPlatformHihlightMaterial->SetColor(p.comboPlatformMatColorTintId,
                                            ComboVisualizer::GetStateColor(state).WithAlpha(0.1f));
}
// A null colour changes only the rate, and a custom trail keeps its own colour in every tier.
void SetTrail(PlayerController& p, float rate, const Color* color) {
  if (!p.trailParticleSetuper) return;
  p.trailParticleSetuper->SetEmissionRate(rate);
  if (color && !p.usingCustomTrail) p.trailParticleSetuper->SetColor(*color);
}
}  // namespace

void PlayerController::InitNoneComboState() {
  comboState = ComboState::None;
  ChangeComboSpeedAddition(1);
  if (comboVisualiser) comboVisualiser->OnNewState(ComboState::None);
  SetTrail(*this, 0, nullptr);
  TintHighlight(*this, ComboState::None);
}

void PlayerController::InitBasicComboState() {
  comboState = ComboState::Basic;
  // From 1 the climb to the default 1.07 takes about 0.3 s; SpeedCoef multiplies the moving value
  // into the ball's speed factor.
  ChangeComboSpeedAddition(basicSpeedAddition);
  DisplayNewComboStateText(ComboText("Combo_Amazing", combo), Style::BasicState);
  if (comboVisualiser) comboVisualiser->OnNewState(ComboState::Basic);
  AudioController::PlaySound(AudioController::GetSounds().comboTierUpSound, 1.0f, 1.0f);
  SetTrail(*this, 10, comboVisualiser ? &comboVisualiser->basicStateColor : nullptr);
  TintHighlight(*this, ComboState::Basic);
}

void PlayerController::InitMiddleComboState() {
  comboState = ComboState::Middle;
  ChangeComboSpeedAddition(middleSpeedAddition);
  DisplayNewComboStateText(ComboText("Combo_Fever", combo), Style::MiddleState);
  if (comboVisualiser) comboVisualiser->OnNewState(ComboState::Middle);
  // The same rise a major third higher: the second tier sounds a step up from the first.
  AudioController::PlaySound(AudioController::GetSounds().comboTierUpSound, 1.0f, 1.26f);
  SetTrail(*this, 25, comboVisualiser ? &comboVisualiser->middleStateColor : nullptr);
  TintHighlight(*this, ComboState::Middle);
}

// Reached by counting up or by the jump after a booster, so nothing here may assume that the
// middle tier came first.
void PlayerController::InitUltraComboState() {
  comboState = ComboState::Ultra;
  ChangeComboSpeedAddition(ultraSpeedAddition);
  DisplayNewComboStateText(ComboText(checkForPerfectLanding ? "Combo_PerfectLanding" : "Combo_UltraFever", combo),
                           Style::UltraState);
  ColorsController::SetUltraPreset();
  if (comboVisualiser) comboVisualiser->OnNewState(ComboState::Ultra);
  AudioController::PlaySound(AudioController::GetSounds().comboUltraSound, 1.0f, 1.0f);
  SetTrail(*this, 50, comboVisualiser ? &comboVisualiser->ultraStateColor : nullptr);
  TintHighlight(*this, ComboState::Ultra);
}

// Two texts take turns, so the last count can fade out while the new one shows. The toggle starts
// false: comboText2 shows first, then comboText1 while comboText2 is hurried away.
void PlayerController::DisplayComboText(std::string_view text, Style style) {
  FloatingText* shown = floatingTextToggle ? comboText1 : comboText2;
  FloatingText* hurried = floatingTextToggle ? comboText2 : comboText1;
  if (hurried) hurried->AxcelerateFade();
  if (shown) shown->Init(text, style);
  floatingTextToggle = !floatingTextToggle;
}

void PlayerController::DisplayNewComboStateText(std::string_view text, Style style) {
  if (comboText1) comboText1->AxcelerateFade();
  if (comboText2) comboText2->AxcelerateFade();
  if (newComboStateText) newComboStateText->Init(text, style);
}

void PlayerController::ChangeComboSpeedAddition(float newValue) {
  // Stopped ahead of the early returns below, so an old change can't go on moving the value once a
  // new target is set.
  if (Routines::IsRunning(comboSpeedAdditionChangeCoroutine)) StopRoutine(comboSpeedAdditionChangeCoroutine);
  targetComboSpeedAddition = newValue;
  // Already there (every miss at count 1 asks for 1 again): the change would end at once,
  // so no routine is started for it.
  if (std::fabs(newValue - comboSpeedAddition) <= 0.01f) return;
  if (!gameObject()->activeInHierarchy()) {
    comboSpeedAddition = newValue;
    return;
  }
  comboSpeedAdditionChangeCoroutine = StartRoutine(ComboSpeedRoutine(newValue));
}

Routine PlayerController::ComboSpeedRoutine(float newValue) {
  float delta = newValue - comboSpeedAddition;
  // The direction is fixed at the start, so a negative sign * delta later means that the target
  // was passed. From 1 to 1.07, a 0.5 s frame gives 1.1 and a delta of -0.03: the value is set to
  // 1.07 and the loop ends.
  const float sign = delta >= 0 ? 1.0f : -1.0f;
  // Moves at 0.2 per second until within 0.01 of the target. A long frame could step past
  // the target; the change then ends on the target instead of running away from it.
  while (sign * delta > 0.01f) {
    comboSpeedAddition += 0.2f * sign * Time::deltaTime();
    delta = targetComboSpeedAddition - comboSpeedAddition;
    if (sign * delta < 0) comboSpeedAddition = targetComboSpeedAddition;
    co_await NextFrame();
  }
}

