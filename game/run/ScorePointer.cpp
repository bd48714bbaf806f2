// ScorePointer: the marker component and its template (pole, label, trigger, animator).
#include "game/run/ScorePointer.h"

#include <algorithm>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextScript.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

void ScorePointer::Awake() {
  if (!animator) animator = GetComponent<Animator>();
  if (!scoreText) scoreText = GetComponentInChildren<TextMesh>();
  LanguageChangeListener::Attach(gameObject(), [this] {
    if (key_) SetLabel(TextUtils::LocalizeTextView(key_));
  });
}

void ScorePointer::Initialize(const std::string& textToDisplay, float xPosition) {
  transform()->SetPosition({xPosition, 0, 0});
  key_ = nullptr;
  SetLabel(textToDisplay);
  animationHash = Animator::StringToHash("OnPassed");
}

void ScorePointer::InitializeLocalized(const char* key, float xPosition) {
  Initialize({}, xPosition);
  key_ = key;
  SetLabel(TextUtils::LocalizeTextView(key));
}

void ScorePointer::SetLabel(std::string_view label) {
  text = label;
  if (!scoreText) return;
  scoreText->text = label;
  // The first character the Latin face lacks names the font (Hangul, kana and Han take
  // the CJK collection, Thai its own face); a Latin label keeps the default font. Plain
  // ASCII needs no look at the fonts (headless runs open none).
  const char* file = "";
  if (std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    if (!scoreText->font.empty()) scoreText->font.clear();
    return;
  }
  FontLibrary& fonts = FontLibrary::Get();
  for (size_t i = 0; i < label.size();) {
    const char32_t cp = DecodeUtf8(label, i);
    if (cp == '\n' || cp == ' ' || fonts.Provides(FontFace::Latin, cp)) continue;
    bool found = false;
    const FontFace face = fonts.Resolve(cp, TextLanguage::Default, &found);
    if (found) file = FontLibrary::FileName(face, FontStyle::Bold);
    break;
  }
  if (scoreText->font != file) scoreText->font = file;
}

void ScorePointer::RunPassedAnimation() {
  if (animator) animator->SetTrigger(animationHash ? animationHash : Animator::StringToHash("OnPassed"));
}

namespace {

constexpr float kLabelY = 6.3f;

std::shared_ptr<AnimatorController> MarkerAnimation() {
  static std::shared_ptr<AnimatorController> controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("OnPassed", AnimatorParameterType::Trigger);
    // Waiting: the label bobs gently so the eye finds it among the columns.
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "Idle";
    idle->loop = true;
    idle->Add("Label", AnimatedProperty::PositionY,
              AnimationCurve::Polyline({{0, kLabelY}, {1, kLabelY + 0.15f}, {2, kLabelY}}));
    // Passed: the label pops to 1.5x, settles at 1.2x and lifts a little.
    auto passed = std::make_shared<AnimationClip>();
    passed->name = "Passed";
    passed->Add("Label", AnimatedProperty::ScaleX, AnimationCurve::Polyline({{0, 1}, {0.15f, 1.5f}, {0.45f, 1.2f}}));
    passed->Add("Label", AnimatedProperty::ScaleY, AnimationCurve::Polyline({{0, 1}, {0.15f, 1.5f}, {0.45f, 1.2f}}));
    passed->Add("Label", AnimatedProperty::PositionY,
                AnimationCurve::Polyline({{0, kLabelY}, {0.45f, kLabelY + 0.7f}}));
    int idleState = c->AddState("Idle", idle);
    int passedState = c->AddState("Passed", passed);
    c->AddTransition(idleState, passedState, {AnimatorCondition("OnPassed")});
    return c;
  }();
  return controller;
}

}  // namespace

void RegisterScorePointerTemplate() {
  Templates::Register("ScorePointer", [](Transform* parent) {
    GameObject* go = GameObject::Create("ScorePointer", parent);
    go->tag = "ScorePointer";
    // A tall trigger, so the ball passes through it at any height of its bounce.
    auto* zone = go->AddComponent<BoxCollider2D>();
    zone->SetIsTrigger(true);
    zone->SetSize({0.4f, 40});
    zone->SetOffset({0, 10});

    GameObject* pole = GameObject::Create("Pole", go->transform());
    auto poleMaterial = Material::Create(Shader::UnlitColor(), "ScorePointerPole");
    poleMaterial->SetMainColor(Color::FromRGBA8(255, 230, 140));
    pole->AddComponent<MeshRenderer>(Mesh::Box(), poleMaterial);
    pole->transform()->SetLocalPosition({0, 2.6f, 0.6f});
    pole->transform()->SetLocalScale({0.07f, 6.2f, 0.07f});

    GameObject* label = GameObject::Create("Label", go->transform());
    auto* text = label->AddComponent<TextMesh>();
    text->text = "BEST";
    text->characterSize = 0.8f;
    text->color = Color::FromRGBA8(255, 230, 120);
    label->transform()->SetLocalPosition({0, kLabelY, 0.6f});

    auto* animator = go->AddComponent<Animator>();
    animator->SetController(MarkerAnimation());
    auto* marker = go->AddComponent<ScorePointer>();
    marker->animator = animator;
    marker->scoreText = text;
    return go;
  });
}
