// FloatingCloud: flies a handful of elements (coin icons) from one rectangle on screen to
// another, a counter: they fade in at the source, burst out into a cloud, then shrink into
// the target one after another; each arrival plays the kind's collect sound at a rising
// pitch and pulses the target, and the first arrival tells the caller (who credits the
// amount then). Everything runs on unscaled time, so clouds also fly while the game's
// time is slowed or stopped.
//
// Cloud kinds are registered by name (from the currencies, or the component's own list)
// and each keeps a pool of elements. A new cloud of a kind takes over from one still
// flying: the old one's elements vanish and it never calls back again.
//
// The kinds and the running clouds are class-wide and outlive scene loads until Clear,
// which the page controller calls when its canvas goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Pool.h"
#include "game/framework/TweenCaseCollection.h"
#include "game/store/FloatingCloudSettings.h"

namespace engine {
class Runtime;
class Text;
}  // namespace engine

class FloatingCloud : public engine::Component {
 public:
  using SimpleCallback = std::function<void()>;

  /// One registered kind of cloud.
  struct Data {
    std::string name;
    engine::Template prefab;
    engine::AudioClipPtr appearAudioClip;
    engine::AudioClipPtr collectAudioClip;
    float cloudRadius = FloatingCloudSettings::DEFAULT_RADIUS;
    std::unique_ptr<Pool> pool;

    /// Makes the pool of elements ("FloatingCloud_" + name, 10 copies, growing).
    void Initialise();
  };

  /// One running cloud.
  struct Animation {
    Data* floatingCloudData = nullptr;
    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::RectTransform> targetTransform;
    int elementsAmount = 0;
    SimpleCallback onCurrencyHittedTarget;
    TweenCaseCollectionRef tweenCaseCollection;

    bool isTargetHitted = false;
    float currentPitch = 0.9f;
    int finishedElementsCount = 0;
    /// Set when the cloud was stopped (taken over or cleared): its remaining steps do nothing.
    bool stopped = false;
    /// The runtime whose tween engine runs the cloud's cases.
    engine::Runtime* runtime = nullptr;
  };

  static FloatingCloud* floatingCloud;
  /// Kinds registered by Initialise (set by the scene builder; may be empty).
  std::vector<Data> floatingCloudCases;
  /// Shows a cloud's label when one is given (no caller in the game gives one).
  engine::Handle<engine::Text> floatingText;

  /// Records the instance and registers every entry of floatingCloudCases.
  void Initialise();
  void OnDestroy() override;

  static void RegisterCase(Data data);
  static void RegisterCase(const FloatingCloudSettings& settings);

  /// Flies elementsAmount elements of the kind named key from rectTransform to
  /// targetTransform; onCurrencyHittedTarget runs once, when the first one arrives. An
  /// unknown kind is logged and nothing starts (the callback never runs).
  static void SpawnCurrency(const std::string& key, engine::RectTransform* rectTransform,
                            engine::RectTransform* targetTransform, int elementsAmount,
                            const std::string& text, SimpleCallback onCurrencyHittedTarget);
  static void SpawnCurrency(int hash, engine::RectTransform* rectTransform,
                            engine::RectTransform* targetTransform, int elementsAmount,
                            const std::string& text, SimpleCallback onCurrencyHittedTarget);

  /// A hash of the name, stable within one run of the program (it keys memory only).
  static int StringToHash(std::string_view cloudName);
  /// Drops a finished cloud from the running list.
  static void OnAnimationFinished(Animation* animation);
  /// Stops every running cloud, clears every kind's pool and forgets every kind.
  static void Clear();

  /// The registered kind under the hash, or null.
  static Data* FindCase(int hash);
  static const std::vector<std::shared_ptr<Animation>>& ActiveClouds() { return activeClouds; }

  /// Plays the cloud's sounds; the audio facade by default (tests listen here).
  static inline void (*playSound)(const engine::AudioClipPtr& clip, float volume, float pitch) = nullptr;

 private:
  /// Starts the cloud; false when nothing flies.
  static bool StartAnimation(const std::shared_ptr<Animation>& animation);
  static void StopAnimation(Animation& animation);
  static void OnElementArrived(const std::shared_ptr<Animation>& animation, engine::GameObject* element);
  static void Play(const engine::AudioClipPtr& clip, float pitch);

  static std::unordered_map<int, std::unique_ptr<Data>> floatingCloudLink;
  static std::vector<std::shared_ptr<Animation>> activeClouds;
};
