// CoolPool: reusable scene objects (mostly effects) kept under text tags, so effects that fire
// often are instantiated once and then switched on and off. Every pooled object is a child of
// the pool's own object, which owns them; the pool only holds references. Its object is also
// the neutral parent for effects whose owner disappears. Nothing runs per frame; a delayed give
// back is a timed task on the pool. Spares (Reserve) are copies made ahead, asleep, so that a
// spawn during play that would have copied an object takes one instead and allocates nothing.
#pragma once

#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/task/Task.h"
#include "game/frame/Singleton.h"

class CoolPool : public Singleton<CoolPool> {
  ENGINE_COMPONENT(CoolPool)
 public:
  // Makes sure tag has at least size objects copied from objectToPool (a GameObject or a
  // component of one; usually a template). A known tag keeps its objects (destroyed ones are
  // dropped) and is only topped up; every object of it ends inactive.
  template <class T>
  void Init(const std::string& tag, const T& objectToPool, int size) {
    InitObjects(tag, ObjectOf(objectToPool), size);
  }
  // A free object of tag, activated, as T (GameObject or a component type); nullptr for an
  // unknown tag or when the object has no T. When every object is in use, the first one is
  // copied and the list grows. The pose is left as it was.
  template <class T>
  T* Spawn(const std::string& tag) {
    engine::GameObject* g = SpawnObject(tag);
    if (!g) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return g;
    else
      return g->GetComponent<T>();
  }
  // Makes sure tag has count spares: copies of its first inactive object, made now and kept
  // asleep (inactive, never woken) outside the list. A spawn that finds every object in use takes
  // a spare in place of copying the first object, and the spare then stands for that copy: it
  // joins the list, goes last among the pool's children, takes the first object's pose, and
  // wakes (Awake, OnEnable: a particle system seeds itself then, as a fresh copy does) as it is
  // activated. Its fields are the first object's as they were when the spare was made, so
  // reserve only for objects whose fields do not change in use (effects that are only posed and
  // played). Nothing for an unknown tag or when no object of the tag is inactive.
  void Reserve(const std::string& tag, int count);
  // Spares of tag not yet handed out.
  int SpareCount(const std::string& tag) const;
  // Deactivates objectToDespawn now (delay <= 0) or after delay seconds of game time. Nothing
  // happens for a null object or an unknown tag; the object need not belong to the tag.
  void Despawn(const std::string& tag, engine::GameObject* objectToDespawn, float delay = 0);
  // Deactivates every pooled object, forgets every tag and destroys the objects (and the
  // spares) at the end of the frame (they would never be handed out again).
  void Clear();

 private:
  template <class T>
  static const engine::GameObject& ObjectOf(const T& o) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return o;
    else
      return o.gameObject();
  }
  void InitObjects(const std::string& tag, const engine::GameObject& objectToPool, int size);
  engine::GameObject* SpawnObject(const std::string& tag);
  // A spare of tag made to stand for a copy of first (see Reserve), activated; nullptr when none.
  engine::GameObject* TakeSpare(const std::string& tag, const engine::GameObject& first);
  engine::Task IEDespawn(engine::Ref<engine::GameObject> obj, float delay);

  static constexpr size_t DETACHED_ROOM = 32;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> pooledDict;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> spares;
};
