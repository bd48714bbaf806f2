// FloatingCloudSettings: the description of one kind of floating cloud: its name, the
// template of one flying element (or a sprite to make one from), the cloud's radius and
// its sounds. Setters return the settings, so calls chain.
#pragma once

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

struct FloatingCloudSettings {
  static constexpr float DEFAULT_RADIUS = 200;

  std::string name;
  float cloudRadius = DEFAULT_RADIUS;
  engine::Template prefab;
  engine::Sprite sprite;
  engine::AudioClipPtr appearAudioClip;
  engine::AudioClipPtr collectAudioClip;

  /// Elements copied from a template.
  FloatingCloudSettings(std::string name, engine::Template prefab);
  /// Elements made from a sprite: an image of that sprite in a rectangle of elementSize.
  FloatingCloudSettings(std::string name, const engine::Sprite& sprite, engine::Vector2 elementSize);

  FloatingCloudSettings& SetRadius(float radius) {
    cloudRadius = radius;
    return *this;
  }
  FloatingCloudSettings& SetAudio(engine::AudioClipPtr appear, engine::AudioClipPtr collect) {
    appearAudioClip = std::move(appear);
    collectAudioClip = std::move(collect);
    return *this;
  }
};
