// Component: behaviour attached to a GameObject, which owns it. The World calls the lifecycle
// hooks (Awake once when the object is first active, OnEnable/OnDisable on every activation
// change, Start before the first Update, Update/LateUpdate every frame, FixedUpdate every physics
// step, OnDestroy when destroyed). Every concrete component declares ENGINE_COMPONENT(Type).
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Task;
struct TaskHandle;

class Component : public Object {
 public:
  Component() = default;
  // A copy keeps the enabled flag and the fields; identity, owner and lifecycle state are new.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  // False until the component is added to an object.
  bool attached() const { return owner_ != nullptr; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Lifecycle hooks, called by the World.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationQuit() {}
  // Immediate-mode GUI pass (drawn by a windowed backend).
  virtual void OnGUI() {}
  // Called for every component of a tree about to be played (World::PrepareForPlay), active or
  // not, whether or not it has started: makes ahead what the component would allocate when it
  // first starts or runs, so that it allocates nothing then. Changes nothing that is seen.
  virtual void PrepareForPlay() {}

  // The per-frame and trigger hooks, as bits of OverriddenHooks().
  static constexpr uint32_t HOOK_FIXED_UPDATE = 1;
  static constexpr uint32_t HOOK_UPDATE = 2;
  static constexpr uint32_t HOOK_LATE_UPDATE = 4;
  static constexpr uint32_t HOOK_GUI = 8;
  static constexpr uint32_t HOOK_TRIGGER_ENTER = 16;
  static constexpr uint32_t HOOK_TRIGGER_STAY = 32;
  static constexpr uint32_t HOOK_TRIGGER_EXIT = 64;
  static constexpr uint32_t HOOK_ALL = 127;
  // The hooks this object's class overrides: the World's passes and trigger delivery skip the
  // others, which would do nothing. ENGINE_COMPONENT works it out from the class.
  virtual uint32_t OverriddenHooks() const { return HOOK_ALL; }

  // Authored fields, for loading, instantiating and dumping.
  virtual void Reflect(Reflector& r) { (void)r; }
  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual const char* TypeName() const = 0;

  // Timed tasks: run on this component, stopped when its object is deactivated or destroyed.
  TaskHandle StartCoroutine(Task task);
  void StopCoroutine(const TaskHandle& handle);
  void StopAllCoroutines();

  // Lookups on the owning object.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  int updateSlot_ = -1;  // index in the World's list of running components
};

// bit when the hook named by a pointer to member (&Type::Update) is not the Component's own:
// the class or one of its bases overrides it.
template <class MemberFn>
constexpr uint32_t HookBitIfOverridden(uint32_t bit) {
  return std::is_same_v<MemberFn, void (Component::*)()> || std::is_same_v<MemberFn, void (Component::*)(Collider&)>
             ? 0u
             : bit;
}

}  // namespace engine

// Declares Clone, TypeName and OverriddenHooks for a concrete component or asset class. A
// class derived from it without its own declaration may override any hook: it gets them all.
#define ENGINE_COMPONENT(Type)                                                                          \
 public:                                                                                                \
  std::unique_ptr<::engine::Component> Clone() const override { return std::make_unique<Type>(*this); } \
  const char* TypeName() const override { return #Type; }                                               \
  uint32_t OverriddenHooks() const override {                                                           \
    if (typeid(*this) != typeid(Type)) return HOOK_ALL;                                                 \
    return ::engine::HookBitIfOverridden<decltype(&Type::FixedUpdate)>(HOOK_FIXED_UPDATE) |             \
           ::engine::HookBitIfOverridden<decltype(&Type::Update)>(HOOK_UPDATE) |                        \
           ::engine::HookBitIfOverridden<decltype(&Type::LateUpdate)>(HOOK_LATE_UPDATE) |               \
           ::engine::HookBitIfOverridden<decltype(&Type::OnGUI)>(HOOK_GUI) |                            \
           ::engine::HookBitIfOverridden<decltype(&Type::OnTriggerEnter)>(HOOK_TRIGGER_ENTER) |         \
           ::engine::HookBitIfOverridden<decltype(&Type::OnTriggerStay)>(HOOK_TRIGGER_STAY) |           \
           ::engine::HookBitIfOverridden<decltype(&Type::OnTriggerExit)>(HOOK_TRIGGER_EXIT);            \
  }                                                                                                     \
                                                                                                        \
 private:
