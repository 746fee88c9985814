// GameObject: a named node of the scene tree with a tag, a layer, an active flag, a Transform,
// components and ordered children. A GameObject owns its components and its children; a Scene
// owns its root objects; templates (loaded assets) belong to no scene and are never active.
// Lookups run depth first, parent before children, siblings in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeMemo.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Active in a loaded scene with every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs Awake/OnEnable or OnDisable on the subtree when its effective activity changes.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  GameObject& root();

  size_t childCount() const { return children_.size(); }
  // Room for count more children (an object that takes children during play, such as a pool).
  void ReserveChildren(size_t count) { children_.reserve(children_.size() + count); }
  GameObject& child(size_t i) const { return *children_[i]; }
  // Index among its parent's children (or among its scene's roots).
  int siblingIndex() const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> c);
  size_t componentCount() const { return components_.size(); }
  Component& component(size_t i) const { return *components_[i]; }

  // The first component whose registered type name is typeName (as assets name them), or nullptr.
  Component* GetComponentByTypeName(const std::string& typeName) const;
  // The first component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // On this object or below it; inactive objects are skipped unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchyOrTemplate()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // On this object or above it, nearest first.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (!includeInactive && !g->activeInHierarchyOrTemplate()) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    ForEachInChildren<T>(includeInactive, [&out](T* t) { out.push_back(t); });
  }
  // Calls fn with each T that GetComponentsInChildren lists, in its order, without making the
  // list (per-frame callers allocate nothing). fn must not add, remove or move objects or
  // components.
  template <class T, class Fn>
  void ForEachInChildren(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchyOrTemplate()) return;
    for (auto& c : components_)
      if (auto* t = CachedCast<T>(c.get())) fn(t);
    for (auto& ch : children_) ch->ForEachInChildren<T>(includeInactive, fn);
  }

  // A descendant by "/"-separated names, or nullptr.
  GameObject* Find(const std::string& path) const;

  // True once Destroy was requested (the object still exists until the end of the frame).

  // For templates (no scene) lookups treat the active flags as if the tree were live.
  bool activeInHierarchyOrTemplate() const;

 private:
  friend class Transform;
  friend class Scene;
  friend class World;
  friend class Component;
  friend class SceneManager;
  friend class ObjectTreeLoader;  // builds detached template trees

  void AttachChild(std::unique_ptr<GameObject> child, int index);
  std::unique_ptr<GameObject> DetachChild(GameObject& child);
  void SetSceneRecursive(Scene* scene);
  // Runs fn on every child there is when the walk starts that is still a child of this object
  // when its turn comes. Hooks run by fn may add, remove, reorder or destroy children without
  // making the walk skip one or touch a freed one; children added meanwhile are not visited.
  template <class Fn>
  void ForEachChildSafely(Fn fn) {
    if (children_.empty()) return;
    if (children_.size() == 1) {
      fn(*children_[0]);
      return;
    }
    // The ids wait on one stack per thread that nested walks push onto and pop (read by index:
    // a nested walk may move it), so that switching a tree on or off allocates nothing once the
    // stack has held the deepest walk, which loading the first scene does.
    // A walk during the thread's end, once the stack is gone, lists its ids itself.
    std::vector<ObjectId> own;
    std::vector<ObjectId>* shared = ChildWalkStack();
    struct Segment {  // pops this walk's ids however the walk ends
      std::vector<ObjectId>& ids;
      size_t from;
      ~Segment() { ids.resize(from); }
    } segment{shared ? *shared : own, shared ? shared->size() : 0};
    std::vector<ObjectId>& ids = segment.ids;
    for (auto& ch : children_) ids.push_back(ch->Id());
    const size_t to = ids.size();
    for (size_t i = segment.from; i < to; ++i) {
      auto* g = static_cast<GameObject*>(ResolveObject(ids[i]));  // the id was taken from a GameObject
      if (g && g->parent_ == this) fn(*g);
    }
  }
  // This thread's stack of ids, or nullptr once the thread's storage is being torn down.
  static std::vector<ObjectId>* ChildWalkStack();
  // Recomputes activeInHierarchy below and runs the hooks where it changed.
  void RefreshActive();

  // The fields before the transform fill the object's first cache line, so that the
  // transform's hot data starts on a line of its own (the transform is 64-byte aligned).
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;  // being torn down: counts as inactive
  Transform transform_;
  std::string tag_ = "Untagged";
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}

// Type check used by Ref fields when a path names an object: a Ref<GameObject> takes the
// object, a Ref to a component type takes the first such component on it.
template <class T>
Object* CheckRefType(Object* candidate) {
  if (!candidate) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* g = dynamic_cast<GameObject*>(candidate)) return g;
    if (auto* c = dynamic_cast<Component*>(candidate)) return &c->gameObject();
    return nullptr;
  } else if constexpr (std::is_same_v<T, Transform>) {
    return nullptr;  // transforms are referenced through their GameObject
  } else {
    if (auto* t = dynamic_cast<T*>(candidate)) return static_cast<Object*>(t);
    if (auto* g = dynamic_cast<GameObject*>(candidate)) {
      if (auto* t = g->GetComponent<T>()) return static_cast<Object*>(t);
    }
    return nullptr;
  }
}

}  // namespace engine
