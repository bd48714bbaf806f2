/*
 * Builds the tree of game objects, wakes and silences it, tears it down, and looks up objects and
 * templates by name. An object owns its components, with the Transform first among them, and its
 * children through that Transform. Active state flows from parent to child, and each change of it
 * drives Awake, the live state and the stopping of routines. Callbacks may change the tree while
 * it is being walked, so state is read again after them. Destroy only marks and queues; the
 * runtime does the rest.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(std::string_view n) : Object(n) {}

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
  return CreateWith(name, parent, std::make_unique<Transform>());
}

GameObject* GameObject::Create(const char* name, Transform* parent) {
  return CreateWith(std::string_view(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWith(std::string_view name, Transform* parent,
                                   std::unique_ptr<Transform> transform) {
  Runtime* rt = Runtime::Current();
  auto* go = new GameObject(std::string_view{});
  // A name too long for the inline buffer gets room for the suffix a pool adds to its
  // copies' names, so renaming a copy needs no second block.
  if (name.size() > go->name.capacity()) go->name.reserve(name.size() + kCopySuffixRoom);
  go->name = name;
  // The raw pointer is taken before ownership moves into components_, where the Transform stays at
  // index 0.
  go->transform_ = transform.get();
  transform->gameObject_ = go;
  // A Transform is a component too, so its own transform() has to lead back to itself.
  transform->transform_ = go->transform_;
  go->components_.push_back(std::move(transform));
  if (parent && parent->gameObject()) {
    go->scene_ = parent->gameObject()->scene_;
    parent->children_.push_back(go->transform_);
    go->transform_->parent_ = parent;
    // A child made under an inactive parent starts inactive, so Attach leaves its components
    // asleep until RefreshActive reaches them.
    go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  } else {
    go->scene_ = rt ? rt->activeScene() : nullptr;
    if (go->scene_) go->scene_->AddRoot(go);
    go->activeInHierarchy_ = true;
  }
  return go;
}

GameObject::~GameObject() {
  // Children first (they are owned through the transform), then components, the
  // transform last so components can still reach it while they go.
  if (transform_) {
    // The list is moved out and each parent link cleared before the delete, so a dying child can't
    // alter the list being walked.
    decltype(transform_->children_) kids;
    kids.swap(transform_->children_);
    for (Transform* k : kids) {
      k->parent_ = nullptr;
      delete k->gameObject();
    }
  }
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

void GameObject::Attach(std::unique_ptr<Component> owned) {
  Component* c = owned.get();
  // The owner pointers are set before any callback, since Awake may use them.
  c->gameObject_ = this;
  c->transform_ = transform_;
  components_.push_back(std::move(owned));
  Runtime* rt = Runtime::Current();
  if (!rt || destroying_) return;
  if (rt->building()) {
    rt->QueueAwake(c);
    return;
  }
  // On an inactive object Awake waits for the first activation, in RefreshActive.
  if (!activeInHierarchy_) return;
  c->awoken_ = true;
  c->Awake();
  // Awake may have disabled or destroyed the component, switched the object off, or already made
  // the component live, so each is checked again.
  if (c->enabled_ && activeInHierarchy_ && !c->live_ && !c->destroyed_)
    rt->SetComponentLive(c, true);
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  Transform* p = transform_->parent();
  // A root has no parent to hold it back and counts as having an active one.
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Stops the walk where nothing changes: a child with activeSelf_ false under a parent that wakes
  // computes true && false, still inactive, so its whole subtree is left alone.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Runtime* rt = Runtime::Current();
  if (rt) {
    if (!now) {
      // Goes by index and reads the size each time, because a callback may add components and move
      // the vector's storage.
      for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->live_) rt->SetComponentLive(c, false);
        c->StopAllRoutines();
      }
    } else {
      // Also ends as soon as a callback switches the object off again, so later components are not
      // woken on an inactive object.
      for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
          if (rt->building()) continue;  // the build scope wakes it when it closes
          c->awoken_ = true;
          c->Awake();
        }
        if (c->enabled_ && activeInHierarchy_ && !c->live_) rt->SetComponentLive(c, true);
      }
    }
  }
  // The callbacks above may have toggled this object again; children follow what is now.
  bool current = activeInHierarchy_;
  for (size_t i = 0; i < transform_->children_.size(); ++i)
    transform_->children_[i]->gameObject()->RefreshActive(current);
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* k : transform_->children_) k->gameObject()->SetSceneRecursive(scene);
}

void GameObject::MarkDestroying() {
  destroying_ = true;
  // Marking the whole subtree at once makes a later Destroy on a child or one of its components
  // return early, so it is not queued twice.
  for (auto& c : components_) c->destroying_ = true;
  for (Transform* k : transform_->children_) k->gameObject()->MarkDestroying();
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroying_) return;
  object->MarkDestroying();
  if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  // The object, its children and its other components all reach each other through the Transform,
  // so it can't go alone.
  if (dynamic_cast<Transform*>(component)) {
    Log::Error("Destroy - a Transform can't be destroyed on its own; destroy its GameObject");
    return;
  }
  component->destroying_ = true;
  if (Runtime* rt = Runtime::Current()) rt->QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
  Runtime* rt = Runtime::Current();
  if (!object || !rt) return;
  if (object->transform_->parent()) {
    Log::Warning("DontDestroyOnLoad - '" + object->name +
                 "' is not a root object; its root is kept instead");
    // Scenes list only roots, so a child can't be moved without the tree it belongs to.
    object = object->transform_->root()->gameObject();
  }
  Scene* persistent = rt->persistentScene();
  if (object->scene_ == persistent) return;
  // Leaves the old scene's root list before joining the new one, so the object is not listed in
  // both; the recursive call then updates the scene pointer of every descendant.
  if (object->scene_) object->scene_->RemoveRoot(object);
  persistent->AddRoot(object);
  object->SetSceneRecursive(persistent);
}

namespace {
GameObject* FindIn(GameObject* go, const std::string& name) {
  // An inactive object hides its whole subtree, so nothing below it needs a look.
  if (!go->activeInHierarchy()) return nullptr;
  // The object itself is tested before its children, in child order, so with duplicate names the
  // first on that path wins.
  if (go->name == name) return go;
  Transform* t = go->transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (GameObject* r = FindIn(t->GetChild(i)->gameObject(), name)) return r;
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  // The active scene comes first, so its object wins over a persistent one of the same name.
  for (Scene* s : {rt->activeScene(), rt->persistentScene()})
    for (GameObject* root : s->rootObjects())
      if (GameObject* r = FindIn(root, name)) return r;
  return nullptr;
}

// --- templates ---------------------------------------------------------------------------

namespace {
// Looked up by view (transparent hash), so a lookup needs no std::string.
struct NameHash {
  using is_transparent = void;
  // Equal text hashes alike as a view or a string, which the lookup by view depends on.
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};
using Registry = std::unordered_map<std::string, TemplateFn, NameHash, std::equal_to<>>;
Registry& TemplateRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

void Templates::Register(const std::string& name, TemplateFn build) {
  // Registering a name again replaces its builder.
  TemplateRegistry()[name] = std::move(build);
}

Template Templates::Get(std::string_view name) {
  auto it = TemplateRegistry().find(name);
  if (it == TemplateRegistry().end()) {
    Log::Error("Templates - no template named '" + std::string(name) + "'");
    // The result keeps the requested name with an empty builder, so Instantiate can name it when
    // it refuses.
    return {ObjectName(name), {}};
  }
  return {ObjectName(name), it->second};
}

bool Templates::Has(std::string_view name) { return TemplateRegistry().find(name) != TemplateRegistry().end(); }

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  Runtime* rt = Runtime::Current();
  if (!tmpl || !rt) {
    Log::Error("Instantiate - the template '" + tmpl.name + "' is empty");
    return nullptr;
  }
  // The scope stays open until build has returned, so Attach queues each Awake instead of calling
  // it on a half-built object.
  BuildScope scope;
  return tmpl.build(parent);
}

}  // namespace engine
