// SceneManager: loads screens by name from assets/Scenes/, additively or replacing every loaded
// screen but the persistent one, and unloads them. Requests are queued and completed at the
// start of a later frame (World::RunFrame), then the scene-loaded callbacks run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class World;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();

  // Queue a load of "Scenes/<name>". Returns false (and logs) when no such screen asset exists.
  bool LoadScene(const std::string& name, LoadSceneMode mode);
  // Queue the unload of every loaded scene with this name (none loaded: nothing happens).
  void UnloadScene(const std::string& name);

  // Loaded scenes, not counting the persistent scene, in load order.
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene& GetSceneAt(int i) const { return *scenes_[i]; }
  Scene* GetSceneByName(const std::string& name) const;
  // The scene new objects go into: the first loaded one (or the persistent scene if none).
  Scene& activeScene() const;
  Scene& persistentScene() const { return *persistent_; }
  // A new, empty, loaded scene made by code (tests, tools).
  Scene& CreateScene(const std::string& name);

  using LoadedCallback = std::function<void(Scene&, LoadSceneMode)>;
  int AddSceneLoaded(LoadedCallback cb);
  void RemoveSceneLoaded(int id);

  // Completes every queued request in order. Called by the World at the start of a frame.
  void ApplyQueued();
  bool HasQueued() const { return !queue_.empty(); }
  // Unloads everything (world shutdown).
  void UnloadAll();

 private:
  struct Request {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
  };
  void Unload(Scene& scene);

  World& world_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Request> queue_;
  std::vector<std::pair<int, LoadedCallback>> loaded_;
  int nextHandle_ = 1;
  int nextCallback_ = 1;
};

}  // namespace engine
