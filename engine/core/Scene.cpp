/*
 * Keeps the ordered list of root objects and passes their ownership in and out. AddRoot links an
 * object into the scene and DetachRoot gives it back to the caller. Both tick LayoutClock when the
 * object's layout is watched.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

GameObject& Scene::AddRoot(std::unique_ptr<GameObject> obj, int index) {
  GameObject& g = *obj;
  if (g.transform_.layoutWatched_) LayoutClock::Tick();
  g.parent_ = nullptr;
  g.transform_.parent_ = nullptr;
  if (index < 0 || index > static_cast<int>(roots_.size()))
    roots_.push_back(std::move(obj));
  else
    roots_.insert(roots_.begin() + index, std::move(obj));
  if (g.scene_ != this) g.SetSceneRecursive(this);
  g.RefreshActive();
  return g;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == &obj) {
      if (obj.transform_.layoutWatched_) LayoutClock::Tick();
      // Ownership moves out first, because erasing a slot that still owned the object would
      // destroy it.
      std::unique_ptr<GameObject> owned = std::move(*it);
      roots_.erase(it);
      return owned;
    }
  }
  return nullptr;
}

int Scene::IndexOfRoot(const GameObject& obj) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == &obj) return static_cast<int>(i);
  return -1;
}

GameObject* Scene::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() == first) {
      if (slash == std::string::npos) return r.get();
      // The first root with the name decides: for "A/B/C" only that A is asked for "B/C", and
      // later roots named A are not tried.
      return r->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

}  // namespace engine
