// Scene: a named set of root objects, loaded from assets/Scenes/<name> or made by code. The World
// owns its scenes; a scene owns its root objects. The persistent scene holds the objects marked
// to survive screen loads and is never unloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }

  size_t rootCount() const { return roots_.size(); }
  GameObject& root(size_t i) const { return *roots_[i]; }
  // Adds a root object (activating it if the scene is loaded); the scene takes ownership.
  GameObject& AddRoot(std::unique_ptr<GameObject> obj, int index = -1);
  std::unique_ptr<GameObject> DetachRoot(GameObject& obj);
  int IndexOfRoot(const GameObject& obj) const;
  // A root object by name, then a "/" path below it, or nullptr.
  GameObject* Find(const std::string& path) const;

 private:
  friend class World;
  friend class SceneManager;
  std::string name_;
  int handle_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
