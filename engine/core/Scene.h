// Scenes: named builder functions registered in build order, loaded one at a time.
//
// LoadScene replaces the active scene at the end of the current frame: the old scene's
// objects are destroyed (OnDisable, OnDestroy), the builder makes the new scene's objects
// (they get Awake and OnEnable when it returns) and their Start comes at the next frame.
// Objects passed to GameObject::DontDestroyOnLoad live in a persistent scene that no load
// touches. LoadSceneAsync reports progress that stops at 0.9 until allowSceneActivation
// is set, then the load completes at the end of that frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RecyclingAllocator.h"

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  // Every load makes a new scene: its memory is recycled.
  static void* operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockRecycler::Free(p, size); }
  const std::string& name() const { return name_; }
  /// Index in build order; -1 for the start-up placeholder and the persistent scene.
  int buildIndex() const { return buildIndex_; }
  /// Recycled storage: every scene load fills a new list.
  using RootList = std::vector<GameObject*, RecyclingAllocator<GameObject*>>;
  const RootList& rootObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Runtime;
  void AddRoot(GameObject* go) { roots_.push_back(go); }
  void RemoveRoot(GameObject* go);
  std::string name_;
  int buildIndex_;
  RootList roots_;
};

/// Progress of an asynchronous scene load.
struct AsyncOperation {
  /// 0..0.9 while loading; stays at 0.9 until activation is allowed; 1 when done.
  float progress = 0;
  bool isDone = false;
  /// While false the load waits at 0.9.
  bool allowSceneActivation = true;
  /// Called once the new scene is built.
  std::function<void()> completed;
};

using SceneBuilder = std::function<void()>;

class SceneManager {
 public:
  /// Adds a scene to the build order; its index is the number of scenes registered before.
  /// Registering a name again replaces its builder and keeps its index.
  static int Register(const std::string& name, SceneBuilder builder);
  /// Removes every registered scene (tests).
  static void ClearRegistry();
  static int sceneCountInBuildSettings();
  static bool IsRegistered(const std::string& name);
  /// Name of the scene at a build index; empty when out of range.
  static std::string NameOf(int buildIndex);

  /// Loads in single mode at the end of this frame; an unknown name or index logs an error
  /// and changes nothing.
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  /// Null (and an error logged) when the scene is unknown.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  static Scene* GetActiveScene();
  /// Scenes loaded now (the active one, plus the persistent one once it holds objects).
  static int sceneCount();
};

}  // namespace engine
