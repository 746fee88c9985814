// World: one running game. It owns the scenes (and through them every live object), the clock,
// the random generator, the engine modules (tasks, tweens, physics, input, user interface,
// services, resources, preferences) and every process-wide piece of game state (Statics<T>), so
// a test gets a fresh game by making a fresh World. Exactly one World is current at a time.
//
// One frame (RunFrame): queued scene loads -> platform service callbacks (Services::Pump) ->
// pointer events -> pending Starts -> as many fixed
// steps as the accumulated game time allows (FixedUpdate, then trigger detection) -> Update ->
// timed tasks -> tweens -> LateUpdate -> end-of-frame destroys -> render -> end-of-frame tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class Scene;
class SceneManager;
class TaskScheduler;
class TweenManager;
class Physics;
class Input;
class EventSystem;
class Services;
class Resources;
class Prefs;
class RenderSettings;

struct ScreenInfo {
  int width = 1080;   // pixels
  int height = 1920;  // pixels
  float dpi = 480;
};

struct WorldConfig {
  uint64_t seed = 1;
  // Folder of the preferences file and other saved data. Empty: a fresh temporary folder
  // that is removed with the World (tests).
  std::string dataDir;
  // Asset folders searched in order. Empty: those given to World::SetDefaultAssetRoots.
  std::vector<std::string> assetRoots;
  // False: the data folder is read but never written (a screenshot or a benchmark on a
  // player's folder must leave the profile as it was).
  bool saves = true;
  ScreenInfo screen;
};

class World {
 public:
  // Shown to the player once when progress stops being saved (the log says why).
  static constexpr const char* SAVE_FAILED_TOAST = "Progress cannot be saved";

  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current() {
    if (!current_) [[unlikely]]
      NoCurrentWorld();
    return *current_;
  }
  static World* CurrentOrNull() { return current_; }
  // The asset folders of every World made afterwards without its own (WorldConfig::assetRoots).
  // The engine knows no folder of its own: the game names its source and build folders at
  // registration (game::RegisterGameTypes), an installed game the ones beside its executable.
  static void SetDefaultAssetRoots(std::vector<std::string> roots);

  const WorldConfig& config() const { return config_; }
  ObjectTable& objects() { return objects_; }
  TimeState& time() { return time_; }
  RandomState& random() { return random_; }
  SceneManager& scenes() { return *scenes_; }
  TaskScheduler& tasks() { return *tasks_; }
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  Input& input() { return *input_; }
  EventSystem& ui() { return *ui_; }
  Services& services() { return *services_; }
  Resources& resources() { return *resources_; }
  Prefs& prefs() { return *prefs_; }
  RenderSettings& renderSettings() { return *renderSettings_; }
  ScreenInfo& screen() { return config_.screen; }
  const std::string& dataDir() const { return dataDir_; }

  // Runs one frame that lasted unscaledDt real seconds. render, if given, runs after the
  // end-of-frame destroys and before the end-of-frame tasks.
  void RunFrame(double unscaledDt, const std::function<void()>& render = {});
  // Runs n frames of 1/60 s (headless convenience).
  void RunFrames(int n, double dt = 1.0 / 60.0);
  // Runs frames of dt until seconds of real time have passed.
  void RunSeconds(double seconds, double dt = 1.0 / 60.0);

  // A new empty object in the active scene, or under parent (local pose identity).
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // A deep copy of original (a template or a live object) under parent, or as a root of the
  // active scene. References inside the copied tree are re-pointed to the copy. The copy keeps
  // original's local pose (relative to the new parent).
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // The same deep copy, belonging to no scene and owned by the caller (templates built from
  // templates). No hooks run on it.
  std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
  // Destroy at the end of the frame (OnDisable, OnDestroy, then the object is gone).
  void Destroy(GameObject& obj);
  void Destroy(GameObject& obj, float delaySeconds);
  void Destroy(Component& c);
  // Destroy now (scene unloads, tools). Not allowed during a traversal of the same tree.
  void DestroyImmediate(GameObject& obj);
  // Moves obj's root into the persistent scene, which survives screen loads.
  void MarkPersistent(GameObject& obj);

  // Sends OnApplicationPause to every active component; on a pause the preferences are then
  // saved.
  void SendApplicationPause(bool paused);
  // Sends OnApplicationQuit to every active component, marks the world as quitting and saves
  // the preferences.
  void Quit();
  bool quitting() const { return quitting_; }
  // True while RunFrame runs (its hooks, the render callback), false between frames.
  bool inFrame() const { return inFrame_; }
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  // Calls OnGUI on every running component (inside a GUI frame of the backend).
  void RunGUI();
  // Called at the very end of every RunFrame (after the input's end of frame); an empty function
  // removes it. Replay recording reads the frame's state there.
  void SetFrameEndHook(std::function<void()> hook) { frameEndHook_ = std::move(hook); }

  // Per-world storage of process-wide state of type T (default-constructed on first use).
  template <class T>
  T& Statics() {
    return StaticsImpl<T>();
  }

  // Every object of every loaded scene (persistent included), depth first.
  void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true);
  // The first active component of type T in the loaded scenes, or nullptr.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false);
  // The first object of every loaded scene (persistent included, inactive ones too), depth
  // first, for which found answers true, or nullptr; the walk stops there.
  GameObject* FindFirstObject(const std::function<bool(GameObject&)>& found);

  // Lets c, which must not be enabled, run Start again at its next enable, as a new component
  // would (for objects taken from a pool instead of copied). Does nothing to an enabled one.
  void RestartWhenEnabled(Component& c);
  // Makes a tree (a level, pooled effects) ready to be played without allocating: room in the
  // frame's lists (starts, running components) for all of its components, which may start
  // while it is played (scenery coming into view, pieces shown by a hit), and each component's
  // PrepareForPlay.
  void PrepareForPlay(GameObject& root);

 private:
  // The lifecycle of components, driven by the tree (GameObject, Component) and the screens
  // (SceneManager) alone.
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  void OnComponentEnabled(Component& c);
  void OnComponentDisabled(Component& c);
  void OnComponentAwake(Component& c);
  // Drops c from the running list when it is freed while still on it (logged: a teardown
  // skipped its OnDisable).
  void ForgetRunning(Component& c);
  // OnDestroy for every component of the (already deactivated) subtree, children after parents.
  void RunDestroyHooks(GameObject& obj);

  struct StaticHolder {
    virtual ~StaticHolder() = default;
  };
  template <class T>
  struct StaticHolderT : StaticHolder {
    T value{};
  };
  template <class T>
  T& StaticsImpl() {
    // Each type's place in statics_ is numbered once per process: game code asks for its state
    // many times a frame, and a lookup by type would hash the type's name every time.
    static const size_t index = NextStaticsIndex();
    if (index >= statics_.size()) statics_.resize(index + 1);
    std::unique_ptr<StaticHolder>& slot = statics_[index];
    if (!slot) slot = std::make_unique<StaticHolderT<T>>();
    return static_cast<StaticHolderT<T>*>(slot.get())->value;
  }
  static size_t NextStaticsIndex();

  [[noreturn]] static void NoCurrentWorld();
  static inline World* current_ = nullptr;

  // Copies src's tree, noting each copy in cloneMap_ and each copied component in clones.
  std::unique_ptr<GameObject> CloneTree(const GameObject& src, std::vector<Component*>& clones);
  void RunStarts();
  void AddRunning(Component& c);
  // Room in the frame's lists for count more running components.
  void ReserveComponents(size_t count);
  // Calls Hook on every running component whose class overrides it (Bit of OverriddenHooks).
  // One copy per pass, so that each makes a plain virtual call.
  template <uint32_t Bit, void (Component::*Hook)()>
  void ForEachRunning();
  void ProcessDestroys();
  // One pass over the queued destroys that are due; false when it destroyed nothing.
  bool ProcessDestroysOnce();
  void CompactRunning();
  void DestroyNow(GameObject& obj);

  WorldConfig config_;
  std::string dataDir_;
  bool ownsDataDir_ = false;
  World* previous_ = nullptr;
  ObjectTable objects_;
  TimeState time_;
  RandomState random_;
  std::vector<std::unique_ptr<StaticHolder>> statics_;  // by NextStaticsIndex of the type

  // The copies CloneDetached makes, by the original's slot in objects_ (a level's copy notes
  // thousands: a flat table costs no node per entry and is never cleared). An entry holds only
  // for the copy under way (its pass) and the original's generation.
  struct CloneNote {
    uint32_t pass = 0;
    uint32_t generation = 0;
    ObjectId copy;
  };
  std::vector<CloneNote> cloneMap_;
  uint32_t clonePass_ = 0;
  bool cloning_ = false;

  // A running component with what the passes need of it without touching it: which hooks it
  // overrides, and its transform (fetched ahead of the hook, which usually reads it).
  struct Running {
    Component* component;  // nullptr once disabled (dropped at the end of the frame)
    Transform* transform;
    uint32_t hooks;
  };
  std::vector<Running> running_;
  // For each per-frame hook (bit h of Component::HOOK_*), the places in running_ of the
  // components that override it, in list order.
  static constexpr size_t HOOK_PASSES = 4;
  std::vector<uint32_t> hookSlots_[HOOK_PASSES];
  bool runningDirty_ = false;
  // While runningDirty_: the first emptied entry of running_ (those before it are all live).
  size_t firstHole_ = 0;
  // Notes that running_[slot] was emptied.
  void MarkHole(size_t slot);
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startsWalked_;  // RunStarts' list of the last frame, kept for its room

  struct PendingDestroy {
    ObjectId id;
    double atGameTime;
  };
  static constexpr size_t RESERVED_DESTROYS = 64;
  std::vector<PendingDestroy> destroyQueue_;
  std::vector<PendingDestroy> destroyWork_;
  std::vector<ObjectId> destroyComponents_;
  double fixedAccumulator_ = 0;
  bool quitting_ = false;
  bool quitRequested_ = false;
  std::function<void()> frameEndHook_;
  bool inFrame_ = false;

  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TaskScheduler> tasks_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<EventSystem> ui_;
  std::unique_ptr<RenderSettings> renderSettings_;
};

// Free-function forms for game code, all on the current World.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
void Destroy(GameObject& obj);
void Destroy(GameObject& obj, float delaySeconds);
void Destroy(Component& c);
void MarkPersistent(GameObject& obj);

template <class T>
T* World::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  FindFirstObject([&](GameObject& g) {
    if (!includeInactive && !g.activeInHierarchy()) return false;
    if (auto* t = g.GetComponent<T>()) {
      if (includeInactive || t->isActiveAndEnabled()) found = t;
    }
    return found != nullptr;
  });
  return found;
}

}  // namespace engine
