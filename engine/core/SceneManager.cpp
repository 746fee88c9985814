#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
  persistent_->loaded_ = true;
}

SceneManager::~SceneManager() = default;

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!world_.resources().HasScene(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded: no asset Scenes/" + name);
    return false;
  }
  queue_.push_back({Request::Load, name, mode});
  return true;
}

void SceneManager::UnloadScene(const std::string& name) {
  queue_.push_back({Request::Unload, name, LoadSceneMode::Additive});
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name) return s.get();
  return nullptr;
}

Scene& SceneManager::activeScene() const { return scenes_.empty() ? *persistent_ : *scenes_.front(); }

Scene& SceneManager::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>(name, nextHandle_++);
  scene->loaded_ = true;
  scenes_.push_back(std::move(scene));
  return *scenes_.back();
}

int SceneManager::AddSceneLoaded(LoadedCallback cb) {
  int id = nextCallback_++;
  loaded_.emplace_back(id, std::move(cb));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(loaded_, [id](auto& p) { return p.first == id; });
}

namespace {

// Runs fn on every root there is when the walk starts that is still a root of scene when its
// turn comes: a hook may move a root away (MarkPersistent) or add one, which shifts the list.
template <class Fn>
void ForEachRootSafely(Scene& scene, Fn fn) {
  std::vector<Ref<GameObject>> roots;
  roots.reserve(scene.rootCount());
  for (size_t i = 0; i < scene.rootCount(); ++i) roots.emplace_back(&scene.root(i));
  for (auto& ref : roots)
    if (GameObject* g = ref.Get(); g && g->scene() == &scene && !g->parent()) fn(*g);
}

}  // namespace

void SceneManager::Unload(Scene& scene) {
  // Deactivate first so every OnDisable runs while the rest of the scene still exists.
  scene.loaded_ = false;
  ForEachRootSafely(scene, [](GameObject& g) { g.RefreshActive(); });
  // Roots added by the hooks above are inactive (the scene is no longer loaded) and never woke.
  ForEachRootSafely(scene, [this](GameObject& g) { world_.RunDestroyHooks(g); });
  scene.roots_.clear();
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
    if (it->get() == &scene) {
      scenes_.erase(it);
      break;
    }
  }
}

void SceneManager::ApplyQueued() {
  // Requests made while applying (from Awake, OnEnable or a loaded callback) wait for the
  // next frame.
  std::vector<Request> requests;
  requests.swap(queue_);
  for (auto& req : requests) {
    if (req.kind == Request::Unload) {
      for (;;) {
        Scene* s = GetSceneByName(req.name);
        if (!s) break;
        Unload(*s);
      }
      continue;
    }
    if (req.mode == LoadSceneMode::Single) {
      while (!scenes_.empty()) Unload(*scenes_.back());
    }
    auto scene = std::make_unique<Scene>(req.name, nextHandle_++);
    Scene& s = *scene;
    scenes_.push_back(std::move(scene));
    if (!world_.resources().LoadSceneInto(s, req.name)) {
      Log::Error("Scene '" + req.name + "' failed to load");
    }
    s.loaded_ = true;
    // An Awake may move its own root out of the scene (MarkPersistent); the move itself
    // activated it where it went.
    ForEachRootSafely(s, [](GameObject& g) { g.RefreshActive(); });
    auto callbacks = loaded_;
    for (auto& [id, cb] : callbacks) cb(s, req.mode);
  }
}

void SceneManager::UnloadAll() {
  queue_.clear();
  while (!scenes_.empty()) Unload(*scenes_.back());
  persistent_->loaded_ = false;
  ForEachRootSafely(*persistent_, [](GameObject& g) { g.RefreshActive(); });
  ForEachRootSafely(*persistent_, [this](GameObject& g) { world_.RunDestroyHooks(g); });
  persistent_->roots_.clear();
}

}  // namespace engine
