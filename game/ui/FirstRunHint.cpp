// FirstRunHint: the two lines, what ends each, and the flag that ends the hint for good.
#include "game/ui/FirstRunHint.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/run/GameController.h"
#include "game/run/PlayerController.h"
#include "game/ui/FirstRunHintStore.h"
#include "game/ui/LocalizedText.h"

using namespace engine;

namespace {

float Toward(float value, float target, float step) {
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void FirstRunHint::Awake() {
  instance = this;
  finished = FirstRunHintDone();
  if (finished) gameObject()->SetActive(false);
  else ReserveFirstRunHintDone();  // it is recorded in play, where it should build nothing
}

void FirstRunHint::OnDestroy() {
  if (instance == this) instance = nullptr;
}

bool FirstRunHint::IsShown() const { return gameObject()->activeInHierarchy() && alpha_ > 0; }
bool FirstRunHint::IsSlamLineShown() const { return IsShown() && slamAlpha_ > 0; }
bool FirstRunHint::IsComboLineShown() const { return IsShown() && comboAlpha_ > 0; }

void FirstRunHint::Update() {
  const bool running = GameController::IsGameActive();
  if (!finished && running) {
    if (PlayerController* p = PlayerController::instance) {
      // The run's first slam is the start tap the menu simulates, not the player's.
      slamDone = slamDone || p->slamsCount >= 2;
      comboDone = comboDone || p->comboLandingsCount >= 1;
    }
    if (slamDone && comboDone) {
      finished = true;
      SetFirstRunHintDone();
    }
  }

  const float dt = Time::unscaledDeltaTime();
  const float step = fadeTime > 0 ? dt / fadeTime : 1.0f;
  // It fades in with a run and out when the player has done both; when a run ends it
  // goes at once, so it never lies over the game-over page.
  alpha_ = running ? Toward(alpha_, finished ? 0.0f : 1.0f, step) : 0.0f;
  slamAlpha_ = Toward(slamAlpha_, slamDone ? 0.0f : 1.0f, step);
  comboAlpha_ = Toward(comboAlpha_, comboDone ? 0.0f : 1.0f, step);
  pulse_ += dt;
  if (group) group->alpha = alpha_;
  if (finished && alpha_ <= 0) {
    gameObject()->SetActive(false);
    return;
  }
  // Hidden (its group wholly transparent, as in the menu): nothing to lay out. The layout
  // below depends only on the current values, so the first visible frame sets it whole.
  if (alpha_ <= 0) return;
  // The line still to do breathes gently, so the eye finds it.
  const float breathe = 1 + 0.035f * std::sin(pulse_ * 4.0f);
  // A finished line fades and the one left slides to the middle of a shrinking plate.
  const float both = std::min(slamAlpha_, comboAlpha_);
  if (plate) plate->SetSizeDelta({760, 96 + 64 * both});
  for (auto [line, a, y] : {std::tuple{slamLine, slamAlpha_, 34 * comboAlpha_},
                            std::tuple{comboLine, comboAlpha_, -34 * slamAlpha_}}) {
    if (!line) continue;
    line->color.a = a;
    float s = a >= 1 ? breathe : 1.0f;
    auto* r = static_cast<RectTransform*>(line->transform());
    r->SetLocalScale({s, s, 1});
    r->SetAnchoredPosition({0, y});
  }
}

FirstRunHint* FirstRunHint::Build() {
  // Under the HUD's score and the combo texts' tier line; it never catches a tap.
  Canvas* canvas = UIFactory::CreateCanvas("FirstRunHint", 3);
  if (auto* raycaster = canvas->GetComponent<GraphicRaycaster>()) raycaster->SetEnabled(false);
  auto* hint = canvas->gameObject()->AddComponent<FirstRunHint>();

  // A dark rounded plate right of where the ball flies, clear of the platform tops, so
  // the lines read over every level's sky.
  Image* plate = UIFactory::CreateImage(canvas->transform(), "HintPlate", Color(0.02f, 0.03f, 0.08f, 0.55f),
                                        Sprite::RoundedRect(22));
  plate->raycastTarget = false;
  auto* rect = static_cast<RectTransform*>(plate->transform());
  rect->SetAnchors({0.66f, 0.55f}, {0.66f, 0.55f});
  rect->SetSizeDelta({760, 160});
  hint->plate = rect;
  hint->group = plate->gameObject()->AddComponent<CanvasGroup>();
  hint->group->alpha = 0;
  hint->group->blocksRaycasts = false;

  // A view of the string table's text, not a copy: the hint is rebuilt with every game scene.
  auto line = [&](const char* name, const char* key, float y, Color color) {
    Text* t = UIFactory::CreateText(plate->transform(), name, "", 38, color);
    LocalizedText::Bind(t, key);
    t->SetFontStyle(FontStyle::Bold);
    t->SetOutlineSize(3);
    t->outlineColor = Color(0.02f, 0.02f, 0.06f, 0.9f);
    t->raycastTarget = false;
    auto* r = static_cast<RectTransform*>(t->transform());
    r->SetAnchoredPosition({0, y});
    r->SetSizeDelta({740, 60});
    return t;
  };
  hint->slamLine = line("SlamLine", kSlamKey, 34, Color::white());
  // The combo columns' own pink, so the line points at what to look for.
  hint->comboLine = line("ComboLine", kComboKey, -34, Color::FromRGBA8(255, 150, 215));
  return hint;
}
