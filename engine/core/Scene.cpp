/*
 * Keeps a process-wide, ordered list of named scene builders and passes load requests to the
 * current Runtime. A builder's position in the list is its build index, so the loads by name look
 * the index up and then share the checks of the loads by index. Nothing is built here: a request
 * carries only the index, and SceneBuilderAt turns it back into a builder when the load is carried
 * out.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Erasing shifts the later roots down, so the rest keep their order; an object that isn't a root
// here is ignored.
void Scene::RemoveRoot(GameObject* go) {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it != roots_.end()) roots_.erase(it);
}

namespace {
struct Entry {
  std::string name;
  SceneBuilder builder;
};
// Built on first call, so scenes can be registered before any Runtime exists, and the list
// outlives each one.
std::vector<Entry>& Registry() {
  static std::vector<Entry> registry;
  return registry;
}
int IndexOf(const std::string& name) {
  auto& r = Registry();
  for (size_t i = 0; i < r.size(); ++i)
    if (r[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

int SceneManager::Register(const std::string& name, SceneBuilder builder) {
  int index = IndexOf(name);
  if (index >= 0) {
    Registry()[size_t(index)].builder = std::move(builder);
    return index;
  }
  Registry().push_back({name, std::move(builder)});
  return static_cast<int>(Registry().size()) - 1;
}

void SceneManager::ClearRegistry() { Registry().clear(); }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Registry().size()); }
bool SceneManager::IsRegistered(const std::string& name) { return IndexOf(name) >= 0; }

std::string SceneManager::NameOf(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return {};
  return Registry()[size_t(buildIndex)].name;
}

// The runtime asks for the builder when it carries out a load.
SceneBuilder SceneBuilderAt(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneManager::sceneCountInBuildSettings()) return {};
  // Returns a copy, so a builder being run survives a change to the registry.
  return Registry()[size_t(buildIndex)].builder;
}

void SceneManager::LoadScene(const std::string& name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("LoadScene - no scene named '" + name + "' in the build");
    return;
  }
  LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) {
  Runtime* rt = Runtime::Current();
  if (!rt) return;
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("LoadScene - build index " + std::to_string(buildIndex) + " is out of range");
    return;
  }
  rt->RequestSceneLoad(buildIndex, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("LoadSceneAsync - no scene named '" + name + "' in the build");
    return nullptr;
  }
  return LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("LoadSceneAsync - build index " + std::to_string(buildIndex) + " is out of range");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // Runtime and caller share this object, which is how allowSceneActivation set later reaches the
  // load.
  rt->RequestSceneLoad(buildIndex, op);
  return op;
}

Scene* SceneManager::GetActiveScene() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->activeScene() : nullptr;
}

int SceneManager::sceneCount() {
  Runtime* rt = Runtime::Current();
  if (!rt) return 0;
  // The active scene counts even with no roots; the persistent one adds 1 whether it holds one
  // root or ten.
  return 1 + (rt->persistentScene()->rootCount() > 0 ? 1 : 0);
}

}  // namespace engine
