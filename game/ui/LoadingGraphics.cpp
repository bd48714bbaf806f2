// LoadingGraphics: building the loading screen, switching its views, the progress bar and
// the closing fade.
#include "game/ui/LoadingGraphics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "game/framework/TweenExtensions.h"
#include "game/ui/GameLoading.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/StudioLogos.h"

using namespace engine;

namespace {
RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }
// Above every page and pop-up.
constexpr int kLoadingSortingOrder = 1000;
// Fraction of the bar per second the shown progress may catch up with the real one.
constexpr float kBarSpeed = 1.6f;
}  // namespace

LoadingGraphics* LoadingGraphics::Build() {
  Canvas* canvas = UIFactory::CreateCanvas("LoadingScreen", kLoadingSortingOrder);
  GameObject* go = canvas->gameObject();
  Transform* root = canvas->transform();
  BuildScope scope;  // fields are in place before Awake
  auto* ui = go->AddComponent<LoadingGraphics>();

  ui->backgroundImage = UIFactory::CreateImage(root, "Background", Color::FromRGBA8(14, 16, 24), {}, true);
  GameObject* content = UIFactory::CreateObject("Content", root);
  static_cast<RectTransform*>(content->transform())->Stretch();
  ui->contentGroup = content->AddComponent<CanvasGroup>();

  ui->logoTarnwick = studiologos::BuildTarnwick(content->transform());
  RectOf(ui->logoTarnwick)->SetAnchoredPosition({0, 20});
  ui->logoDunmor = studiologos::BuildDunmor(content->transform());
  RectOf(ui->logoDunmor)->SetAnchoredPosition({0, 70});
  ui->logoTarnwick->gameObject()->SetActive(false);
  ui->logoDunmor->gameObject()->SetActive(false);

  GameObject* loading = UIFactory::CreateObject("Loading", content->transform());
  static_cast<RectTransform*>(loading->transform())->SetSizeDelta({520, 200});
  static_cast<RectTransform*>(loading->transform())->SetAnchoredPosition({0, -130});
  ui->loadingGroup = loading->AddComponent<CanvasGroup>();
  Image* frame = UIFactory::CreateImage(loading->transform(), "BarFrame", Color::FromRGBA8(40, 44, 58),
                                        Sprite::RoundedRect(11));
  frame->raycastTarget = false;
  RectOf(frame)->SetSizeDelta({480, 22});
  RectOf(frame)->SetAnchoredPosition({0, 40});
  ui->progressFill = UIFactory::CreateImage(frame->transform(), "BarFill", Color::FromRGBA8(246, 178, 66),
                                            Sprite::RoundedRect(8));
  ui->progressFill->raycastTarget = false;
  RectOf(ui->progressFill)->SetAnchors({0, 0}, {0, 1});
  RectOf(ui->progressFill)->SetPivot({0, 0.5f});
  RectOf(ui->progressFill)->SetOffsetMin({3, 3});
  RectOf(ui->progressFill)->SetOffsetMax({-3, -3});
  ui->progressText = UIFactory::CreateText(loading->transform(), "Percent", "0%", 24,
                                           Color::FromRGBA8(170, 184, 196));
  RectOf(ui->progressText)->SetSizeDelta({200, 36});
  RectOf(ui->progressText)->SetAnchoredPosition({0, 4});
  loading->SetActive(false);
  // The message fades on its own, so it sits outside the content group.
  ui->loadingText = UIFactory::CreateText(root, "LoadingText", "", 30, Color::white());
  RectOf(ui->loadingText)->SetSizeDelta({900, 44});
  RectOf(ui->loadingText)->SetAnchoredPosition({0, -166});
  ui->loadingText->gameObject()->SetActive(false);
  return ui;
}

void LoadingGraphics::Awake() {
  instance = this;
  GameObject::DontDestroyOnLoad(gameObject());
}

void LoadingGraphics::OnEnable() {
  loadingListener_ = GameLoading::OnLoading.AddListener(
      [this](float state, const std::string& message) { OnLoading(state, message); });
  finishedListener_ = GameLoading::OnLoadingFinished.AddListener([this] { OnLoadingFinished(); });
}

void LoadingGraphics::OnDisable() {
  GameLoading::OnLoading.RemoveListener(loadingListener_);
  GameLoading::OnLoadingFinished.RemoveListener(finishedListener_);
  loadingListener_ = finishedListener_ = 0;
}

void LoadingGraphics::OnDestroy() {
  KillActive(textFade_);
  KillActive(backgroundFade_);
  KillActive(contentFade_);
  if (instance == this) instance = nullptr;
}

void LoadingGraphics::ShowLoadingView() {
  loadingView_ = true;
  if (logoTarnwick) logoTarnwick->gameObject()->SetActive(false);
  if (logoDunmor) logoDunmor->gameObject()->SetActive(true);
  if (loadingGroup) loadingGroup->gameObject()->SetActive(true);
  if (loadingText) {
    loadingText->gameObject()->SetActive(true);
    // The default message follows the language; a message of a loading step stays.
    if (loadingText->text().empty()) LocalizedText::Bind(loadingText, "Loading_Text");
  }
}

void LoadingGraphics::Update() {
  if (!loadingView_ && GameLoading::stage() != GameLoading::Stage::Idle) ShowLoadingView();
  if (!loadingView_) return;
  const float target = fading_ ? 1.0f : GameLoading::DisplayProgress();
  shown_ = std::min(target, shown_ + kBarSpeed * Time::unscaledDeltaTime());
  if (target < shown_) shown_ = target;  // a new flow starts the bar again
  if (progressFill) RectOf(progressFill)->SetAnchorMax({shown_, 1});
  if (progressText) progressText->SetText(std::to_string(int(std::lround(shown_ * 100))) + "%");
}

void LoadingGraphics::OnLoading(float, const std::string& message) {
  if (!loadingText) return;
  // Without a message of its own the screen says "Loading" in the player's language; a
  // loading step's message is shown as given.
  if (message.empty()) {
    LocalizedText::Bind(loadingText, "Loading_Text");
    return;
  }
  if (auto* localized = loadingText->GetComponent<LocalizedText>()) localized->SetKey({});
  loadingText->SetText(message);
}

namespace {
// The loading view fading out, kept here rather than captured, so the completion callback
// holds no handle and its function needs no heap (the fade starts in play). One loading
// view fades at a time. Never destroyed: it outlives the scenes.
Handle<GameObject>* const gFadingView = new Handle<GameObject>();
}  // namespace

void LoadingGraphics::OnLoadingFinished() {
  if (fading_) return;
  fading_ = true;
  if (!loadingView_) ShowLoadingView();
  if (loadingText) textFade_ = DOFade(loadingText, 0, kFadeDuration, 0, true);
  // The marks and the bar go in the first half, so they never sit over the revealed menu.
  if (contentGroup) contentFade_ = DOFade(contentGroup, 0, kFadeDuration * 0.5f, 0, true);
  if (backgroundImage) {
    backgroundFade_ = DOFade(backgroundImage, 0, kFadeDuration, 0, true);
    if (backgroundFade_) {
      *gFadingView = Handle<GameObject>(gameObject());
      backgroundFade_->OnComplete([] {
        if (GameObject* g = gFadingView->Get()) GameObject::Destroy(g);
      });
    }
  } else {
    GameObject::Destroy(gameObject());
  }
}
