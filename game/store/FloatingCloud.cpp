// FloatingCloud: kinds, running clouds and the flight of their elements.
#include "game/store/FloatingCloud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/NameHash.h"
#include "engine/core/RecycledCallable.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/AudioController.h"
#include "game/framework/Ease.h"
#include "game/framework/TweenExtensions.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

FloatingCloud* FloatingCloud::floatingCloud = nullptr;
FloatingCloud::Link FloatingCloud::floatingCloudLink;
std::vector<std::shared_ptr<FloatingCloud::Animation>> FloatingCloud::activeClouds;

namespace {

// Timings of one element's flight, in real seconds.
constexpr float kFadeInTime = 0.2f;
constexpr float kBurstMinTime = 0.6f;
constexpr float kBurstMaxTime = 0.8f;
constexpr float kPauseBeforeCollect = 0.1f;
constexpr float kCollectTime = 0.5f;
constexpr float kCollectScale = 0.3f;
constexpr float kStartPitch = 0.9f;
constexpr float kPitchStep = 0.01f;
constexpr float kPulseScale = 1.2f;
constexpr float kPulseUpTime = 0.15f;
constexpr float kPulseDownTime = 0.1f;

// The cloud's own random stream: the shape of a cloud is decoration, so it must not take
// draws from the game's seeded stream (a replay would then depend on the pages shown).
uint64_t g_cloudRandom = 0x9E3779B97F4A7C15ull;

float NextUnit() {
  // splitmix64, top 24 bits as a float in [0, 1].
  uint64_t z = (g_cloudRandom += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
}

float RandomRange(float lo, float hi) { return lo + (hi - lo) * NextUnit(); }

// A point spread evenly inside a circle of the radius.
Vector2 InsideCircle(float radius) {
  const float r = radius * std::sqrt(NextUnit());
  const float angle = 6.2831853f * NextUnit();
  return {r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace

void FloatingCloud::Data::Initialise() {
  engine::ObjectName poolName("FloatingCloud_");  // built in recycled storage, as every scene makes it
  poolName.append(name);
  pool = std::allocate_shared<Pool>(engine::RecyclingAllocator<Pool>(), PoolSettings(poolName, prefab, 10, true));
}

void FloatingCloud::Initialise() {
  floatingCloud = this;
  activeClouds.reserve(8);  // one cloud per kind at a time; the first one flies in play
  for (Data& data : floatingCloudCases) RegisterCase(std::move(data));
  floatingCloudCases.clear();
}

void FloatingCloud::OnDestroy() {
  if (floatingCloud == this) floatingCloud = nullptr;
}

int FloatingCloud::StringToHash(std::string_view cloudName) { return engine::NameHash(cloudName); }

void FloatingCloud::RegisterCase(Data data) {
  const int hash = StringToHash(data.name);
  if (floatingCloudLink.count(hash)) {
    engine::Log::Error("Cloud " + data.name + " already registered!");
    return;
  }
  floatingCloudLink.emplace(hash, std::move(data)).first->second.Initialise();
}

void FloatingCloud::RegisterCase(const FloatingCloudSettings& settings) {
  Data data;
  data.name = settings.name;
  data.prefab = settings.prefab;
  data.appearAudioClip = settings.appearAudioClip;
  data.collectAudioClip = settings.collectAudioClip;
  data.cloudRadius = settings.cloudRadius;
  RegisterCase(std::move(data));
}

FloatingCloud::Data* FloatingCloud::FindCase(int hash) {
  auto it = floatingCloudLink.find(hash);
  return it == floatingCloudLink.end() ? nullptr : &it->second;
}

void FloatingCloud::SpawnCurrency(const std::string& key, RectTransform* rectTransform,
                                  RectTransform* targetTransform, int elementsAmount,
                                  const std::string& text, SimpleCallback onCurrencyHittedTarget) {
  SpawnCurrency(StringToHash(key), rectTransform, targetTransform, elementsAmount, text,
                std::move(onCurrencyHittedTarget));
}

void FloatingCloud::SpawnCurrency(int hash, RectTransform* rectTransform, RectTransform* targetTransform,
                                  int elementsAmount, const std::string& text,
                                  SimpleCallback onCurrencyHittedTarget) {
  Data* data = FindCase(hash);
  if (!data) {
    engine::Log::Error(fmt::format("Cloud with hash {} isn't registered!", hash));
    return;
  }
  // Recycled, as the callbacks of its elements' steps below: a cloud flies at every game
  // over.
  auto animation = std::allocate_shared<Animation>(engine::RecyclingAllocator<Animation>());
  animation->floatingCloudData = data;
  animation->rectTransform = rectTransform;
  animation->targetTransform = targetTransform;
  animation->elementsAmount = elementsAmount;
  animation->onCurrencyHittedTarget = std::move(onCurrencyHittedTarget);
  animation->runtime = engine::Runtime::Current();

  // The label, for callers that pass one: shown at the source while the cloud flies.
  if (!text.empty() && floatingCloud && floatingCloud->floatingText) {
    engine::Text* label = floatingCloud->floatingText.Get();
    label->SetText(text);
    if (rectTransform) label->transform()->SetPosition(rectTransform->position());
    label->gameObject()->SetActive(true);
  }

  // A cloud with nothing to fly (no target, no elements) never arrives and never finishes.
  if (StartAnimation(animation)) activeClouds.push_back(animation);
}

void FloatingCloud::StopAnimation(Animation& animation) {
  animation.stopped = true;
  // Cases of a runtime that has gone can't be reached any more (nor run again).
  if (animation.tweenCaseCollection && animation.runtime == engine::Runtime::Current())
    animation.tweenCaseCollection->Kill();
}

bool FloatingCloud::StartAnimation(const std::shared_ptr<Animation>& animation) {
  Data* data = animation->floatingCloudData;
  animation->tweenCaseCollection = TweenCaseCollectionRef(new TweenCaseCollection());

  // A new cloud of this kind takes over: the elements still flying vanish, and the clouds
  // that flew them stop, so their cases no longer move elements handed out again below.
  for (auto it = activeClouds.begin(); it != activeClouds.end();) {
    if ((*it)->floatingCloudData == data) {
      StopAnimation(**it);
      // A pulse cut short would leave its target swollen.
      if (RectTransform* pulsed = (*it)->isTargetHitted ? (*it)->targetTransform.Get() : nullptr)
        pulsed->SetLocalScale({1, 1, 1});
      it = activeClouds.erase(it);
    } else {
      ++it;
    }
  }
  data->pool->ReturnToPoolEverything();

  Play(data->appearAudioClip, 1.0f);
  animation->isTargetHitted = false;
  animation->currentPitch = kStartPitch;
  animation->finishedElementsCount = 0;

  RectTransform* source = animation->rectTransform.Get();
  RectTransform* target = animation->targetTransform.Get();
  if (!target) {
    engine::Log::Warning("[Floating Cloud]: the cloud " + data->name + " has no target; nothing flies.");
    return false;
  }
  const Vector3 start = source ? source->position() : target->position();
  TweenCaseCollection& group = *animation->tweenCaseCollection;
  std::weak_ptr<Animation> weak = animation;

  int launched = 0;
  for (int i = 0; i < animation->elementsAmount; ++i) {
    GameObject* element = data->pool->GetPooledObject(true);
    if (!element) continue;
    RectTransform* rect = engine::RectOf(element);
    if (!rect) {  // an element that isn't a widget can't fly on a canvas
      element->SetActive(false);
      continue;
    }
    ++launched;
    element->transform()->SetParent(target, false);
    element->transform()->SetPosition(start);
    element->transform()->SetLocalRotation(engine::Quaternion::identity());
    element->transform()->SetLocalScale({1, 1, 1});

    if (auto* image = element->GetComponentInChildren<engine::Image>()) {
      image->color = engine::Color(1, 1, 1, 0);
      group.AddTween(DOFade(image, 1.0f, kFadeInTime, 0, true));
    }
    const Vector2 burst = rect->anchoredPosition() + InsideCircle(data->cloudRadius);
    engine::Handle<GameObject> handle(element);
    TweenCase* move = DOAnchoredPosition(rect, burst, RandomRange(kBurstMinTime, kBurstMaxTime), 0, true);
    move->SetEasing(Ease::Type::CubicOut);
    move->OnComplete(engine::Recycled([weak, handle] {
      std::shared_ptr<Animation> anim = weak.lock();
      GameObject* el = handle.Get();
      if (!anim || anim->stopped || !el) return;
      auto* r = engine::RectOf(el);
      TweenCaseCollection& g = *anim->tweenCaseCollection;
      TweenCase* shrink = DOScale(r, kCollectScale, kCollectTime, kPauseBeforeCollect, true);
      shrink->SetEasing(Ease::Type::ExpoIn);
      g.AddTween(shrink);
      TweenCase* fly = DOLocalMove(r, Vector3{0, 0, 0}, kCollectTime, kPauseBeforeCollect, true);
      fly->SetEasing(Ease::Type::SineIn);
      fly->OnComplete(engine::Recycled([weak, handle] {
        std::shared_ptr<Animation> a = weak.lock();
        if (a && !a->stopped) OnElementArrived(a, handle.Get());
      }));
      g.AddTween(fly);
    }));
    group.AddTween(move);
  }
  // The cloud finishes when every element that took off has arrived.
  animation->elementsAmount = launched;
  return launched > 0;
}

void FloatingCloud::OnElementArrived(const std::shared_ptr<Animation>& animation, GameObject* element) {
  if (!animation->isTargetHitted) {
    animation->isTargetHitted = true;
    if (animation->onCurrencyHittedTarget) animation->onCurrencyHittedTarget();
    // The callback may have started a cloud of this kind, which took over from this one.
    if (animation->stopped) return;
  }
  Play(animation->floatingCloudData->collectAudioClip, animation->currentPitch);
  animation->currentPitch += kPitchStep;
  if (RectTransform* target = animation->targetTransform.Get())
    animation->tweenCaseCollection->AddTween(DOPushScale(target, kPulseScale, 1.0f, kPulseUpTime,
                                                         kPulseDownTime, Ease::Type::Linear,
                                                         Ease::Type::Linear, 0, true));
  if (element) element->SetActive(false);  // stays under the target, free in the pool again
  if (++animation->finishedElementsCount == animation->elementsAmount) OnAnimationFinished(animation.get());
}

void FloatingCloud::OnAnimationFinished(Animation* animation) {
  auto it = std::find_if(activeClouds.begin(), activeClouds.end(),
                         [animation](const std::shared_ptr<Animation>& a) { return a.get() == animation; });
  if (it == activeClouds.end()) return;
  activeClouds.erase(it);
  if (floatingCloud && floatingCloud->floatingText) floatingCloud->floatingText->gameObject()->SetActive(false);
}

void FloatingCloud::Clear() {
  for (auto& animation : activeClouds) StopAnimation(*animation);
  activeClouds.clear();
  for (auto& [hash, data] : floatingCloudLink)
    if (data.pool) data.pool->Clear();
  floatingCloudLink.clear();
}

void FloatingCloud::Play(const engine::AudioClipPtr& clip, float pitch) {
  if (!clip) return;  // a kind without this sound simply plays none
  if (playSound) playSound(clip, 1.0f, pitch);
  else AudioController::PlaySound(clip, 1.0f, pitch);
}
