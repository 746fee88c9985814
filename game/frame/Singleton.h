// Singleton<T>: base of the game's managers (T derives from Singleton<T>). T::Instance() answers
// the one live T: the first active one found in the loaded screens, or one created on demand on
// a new persistent object named "<T> (Singleton)". The per-type state lives in the World. Once a
// T is destroyed or the app quits, Instance() answers none (with a warning) for that World.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// The three per-type fields of Singleton<T>, kept in World::Statics so a fresh World starts
// with no instance and no shutdown.
template <class T>
struct SingletonState {
  std::atomic<bool> m_ShuttingDown{false};
  // Recursive: creating T runs T's Awake, which may ask for T::Instance() again.
  std::recursive_mutex m_Lock;
  engine::Ref<T> m_Instance;
  // T's type name, recorded by the instance that set m_ShuttingDown (for the warning).
  std::string typeName;
};

template <class T>
class Singleton : public engine::Component {
 public:
  // The instance of T, found or created; nullptr once T has shut down (logged every call).
  static T* Instance();
  // The instance Instance() has answered, while it lives; nullptr before that, once T has shut
  // down, or without a current World. Never creates one and never warns (for teardown paths).
  static T* Existing();

  // These mark T as shut down; a manager puts its own teardown in OnSingletonDestroy and
  // OnSingletonQuit, which run first, so the flag can never be skipped by an override.
  void OnDestroy() final;
  void OnApplicationQuit() final;

 protected:
  virtual void OnSingletonDestroy() {}
  virtual void OnSingletonQuit() {}

 private:
  static SingletonState<T>& Shared() { return engine::World::Current().Statics<SingletonState<T>>(); }
  void MarkShuttingDown();
};

template <class T>
T* Singleton<T>::Instance() {
  SingletonState<T>& s = Shared();
  if (s.m_ShuttingDown) {
    engine::Log::Warning("[Singleton] Instance '" + s.typeName + "' already destroyed. Returning null.");
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(s.m_Lock);
  engine::World& world = engine::World::Current();
  if (!s.m_Instance) s.m_Instance = world.FindObjectOfType<T>();
  if (!s.m_Instance) {
    engine::GameObject& obj = world.CreateObject();
    T& created = obj.AddComponent<T>();
    s.m_Instance = &created;
    obj.SetName(std::string(created.TypeName()) + " (Singleton)");
    engine::MarkPersistent(obj);
  }
  return s.m_Instance.Get();
}

template <class T>
T* Singleton<T>::Existing() {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return nullptr;
  SingletonState<T>& s = world->Statics<SingletonState<T>>();
  return s.m_ShuttingDown ? nullptr : s.m_Instance.Get();
}

template <class T>
void Singleton<T>::MarkShuttingDown() {
  SingletonState<T>& s = Shared();
  s.typeName = TypeName();
  s.m_ShuttingDown = true;
}

template <class T>
void Singleton<T>::OnDestroy() {
  OnSingletonDestroy();
  MarkShuttingDown();
}

template <class T>
void Singleton<T>::OnApplicationQuit() {
  OnSingletonQuit();
  MarkShuttingDown();
}
