// Singleton<T>: a scene component of which one copy is live at a time, reachable through
// T::instance. The first copy to wake becomes the instance; a later copy, while the first
// lives, logs a warning and destroys itself, so a manager placed twice (or brought along by
// a scene loaded over a persistent one) never runs twice. The instance is cleared when its
// object goes, so the next scene's copy takes over.
//
//   class GameManager : public Singleton<GameManager> { ... };
//
// A derived class that overrides Awake or OnDestroy calls the base's first, and in Awake
// returns early when IsDuplicate() is true.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/TypeName.h"

template <class T>
class Singleton : public engine::Component {
 public:
  static inline T* instance = nullptr;

  void Awake() override {
    if (instance && instance != this) {
      duplicate_ = true;
      engine::Log::Warning("[Singleton]: a second " + TypeName<T>() + " was destroyed; the first stays");
      engine::GameObject::Destroy(this);
      return;
    }
    instance = static_cast<T*>(this);
  }

  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }

  /// This copy woke while another was the instance and is on its way out.
  bool IsDuplicate() const { return duplicate_; }

 protected:
  Singleton() = default;

 private:
  bool duplicate_ = false;
};
