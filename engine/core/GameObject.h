// GameObject: a named scene object with a tag, a layer, an active flag, a Transform and
// the components it owns. Children are owned through the Transform hierarchy; root
// objects are owned by their scene.
//
// Create objects with GameObject::Create (or Instantiate from a template); never delete
// them: Destroy marks them and the runtime frees them at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  /// A new active object in the active scene (or under parent), with a plain Transform.
  /// A name too long to be stored inline gets room for the suffix a pool adds to its
  /// copies' names, so renaming a copy needs no second buffer.
  static GameObject* Create(std::string_view name = "GameObject", Transform* parent = nullptr);
  static GameObject* Create(const char* name, Transform* parent = nullptr);
  static constexpr std::size_t kCopySuffixRoom = 16;
  /// As Create, but the object's transform is made by makeTransform (a RectTransform, say).
  static GameObject* CreateWith(std::string_view name, Transform* parent,
                                std::unique_ptr<Transform> transform);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  ObjectName tag = "Untagged";  // recycled, as the name: long tags are set at every build
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// Layer index (0 = "Default"); names live in engine/physics Layers.
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates this object; children follow in the hierarchy.
  void SetActive(bool value);

  /// Adds a component of type T built from args; it is owned by this object.
  template <class T, class... Args> T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  template <class T> T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T, class A> void GetComponents(std::vector<T*, A>& out) const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  /// First T on this object or its descendants, depth first; inactive ones only if asked.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T, class A> void GetComponentsInChildren(std::vector<T*, A>& out,
                                                           bool includeInactive = false) const;
  /// First T on this object or its ancestors.
  template <class T> T* GetComponentInParent() const;

  using ComponentList = std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>>;
  const ComponentList& components() const { return components_; }

  /// Marks the object (with its children) for destruction at the end of the frame.
  static void Destroy(GameObject* object);
  /// Marks a component for destruction at the end of the frame.
  static void Destroy(Component* component);
  /// Keeps a root object (and everything under it) alive across scene loads.
  static void DontDestroyOnLoad(GameObject* object);
  /// First active object with that name in any loaded scene, or null.
  static GameObject* Find(const std::string& name);

  bool IsDestroying() const { return destroying_; }

  ~GameObject() override;

 private:
  friend class Transform;
  friend class Scene;
  friend class Runtime;
  friend class Component;

  explicit GameObject(std::string_view name);
  void Attach(std::unique_ptr<Component> component);
  void RefreshActive(bool parentActive);   // recomputes activeInHierarchy down the tree
  void SetSceneRecursive(Scene* scene);
  void MarkDestroying();

  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  ComponentList components_;  // recycled memory: objects are rebuilt with every scene
};

/// A template (the designers' prefab): a named function that builds an object tree under
/// the given parent and returns its root.
/// The builder is shared, not copied: templates are copied into every pool and setting of
/// every scene build, and copying a builder that captures values would take the heap.
class TemplateFn {
 public:
  TemplateFn() = default;
  TemplateFn(std::nullptr_t) {}  // NOLINT: an empty builder
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TemplateFn> &&
                                              std::is_invocable_r_v<GameObject*, std::decay_t<F>&, Transform*>>>
  TemplateFn(F&& f) {  // NOLINT: reads like a std::function
    using H = Holder<std::decay_t<F>>;
    if constexpr (std::is_same_v<std::decay_t<F>, std::function<GameObject*(Transform*)>>)
      if (!f) return;  // an empty function: no builder
    fn_ = std::allocate_shared<H>(RecyclingAllocator<H>(), std::forward<F>(f));
  }
  GameObject* operator()(Transform* parent) const { return fn_->Call(parent); }
  explicit operator bool() const { return static_cast<bool>(fn_); }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual GameObject* Call(Transform* parent) const = 0;
  };
  // The callable and the shared count in one recycled block.
  template <class F> struct Holder final : Base {
    template <class G> explicit Holder(G&& g) : f(std::forward<G>(g)) {}
    GameObject* Call(Transform* parent) const override { return f(parent); }
    mutable F f;
  };
  std::shared_ptr<const Base> fn_;
};

struct Template {
  ObjectName name;  // recycled: pools copy their template with every scene build
  TemplateFn build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

/// Registry of templates by name, so assets can name the template they want.
class Templates {
 public:
  static void Register(const std::string& name, TemplateFn build);
  /// The template with that name; an empty template (and a logged error) when unknown.
  /// Takes a view so pools asking by a literal name build no temporary string.
  static Template Get(std::string_view name);
  static bool Has(std::string_view name);
};

/// Builds a copy of the template under parent (or at the scene root). The whole tree gets
/// Awake and OnEnable once the builder has finished. Returns null for an empty template.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);

}  // namespace engine

// Template bodies need Transform complete; Transform.h holds them.
#include "engine/core/Transform.h"
