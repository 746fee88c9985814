#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/LayoutClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ValueReflector.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Services.h"
#include "engine/task/TaskScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// The folder for temporary files: TMPDIR when it names a usable folder, else /tmp (said once).
std::filesystem::path TempRoot() {
  std::error_code ec;
  std::filesystem::path root = std::filesystem::temp_directory_path(ec);
  if (!ec) return root;
  static bool told = false;
  if (!told) {
    told = true;
    const char* env = std::getenv("TMPDIR");
    Log::Warning(std::string("World: TMPDIR=") + (env ? env : "") + " is not a usable folder (" + ec.message() +
                 "); using /tmp");
  }
  return "/tmp";
}

// The asset folders of a World made without any (SetDefaultAssetRoots).
std::vector<std::string>& DefaultAssetRoots() {
  static std::vector<std::string> roots;
  return roots;
}

std::string MakeTempDataDir() {
  namespace fs = std::filesystem;
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = TempRoot() / ("blobway-" + std::to_string(rd()) + std::to_string(attempt));
    std::error_code ec;
    if (fs::create_directories(p, ec)) return p.string();
  }
  Log::Error("World: could not create a temporary data folder");
  return "";
}

// Re-points references inside a copied tree from the original objects to their copies.
template <class Note>
class RemapReflector final : public ValueReflector {
 public:
  RemapReflector(const std::vector<Note>& map, uint32_t pass) : map_(map), pass_(pass) {}
  void OnValue(const char*, ValueRef) override {}
  void Enum(const char*, int&, const EnumNames&) override {}
  void Reference(const char*, ObjectId& id, RefTypeCheck, const std::type_info&) override {
    if (id.index >= map_.size()) return;
    const Note& n = map_[id.index];
    if (n.pass == pass_ && n.generation == id.generation) id = n.copy;
  }
  void AssetReference(const char*, ObjectId&, const std::type_info&) override {}
  size_t BeginArray(const char*, size_t currentSize) override { return currentSize; }
  void EndArray() override {}
  void BeginRecord(const char*) override {}
  void EndRecord() override {}

 private:
  const std::vector<Note>& map_;
  uint32_t pass_;
};

// The active and enabled components of the loaded scenes, held by reference so that a hook
// sent to one may destroy others.
std::vector<Ref<Component>> ActiveComponents(World& world) {
  std::vector<Ref<Component>> found;
  world.ForEachObject(
      [&](GameObject& g) {
        for (size_t i = 0; i < g.componentCount(); ++i)
          if (g.component(i).isActiveAndEnabled()) found.emplace_back(&g.component(i));
      },
      false);
  return found;
}

}  // namespace

void World::SetDefaultAssetRoots(std::vector<std::string> roots) { DefaultAssetRoots() = std::move(roots); }

void World::NoCurrentWorld() {
  Log::Error("No World is current");
  std::abort();
}

World::World(WorldConfig config) : config_(std::move(config)) {
  previous_ = current_;
  current_ = this;
  random_.Seed(config_.seed);
  if (config_.dataDir.empty()) {
    dataDir_ = MakeTempDataDir();
    ownsDataDir_ = !dataDir_.empty();  // never remove a folder this world did not make
    if (dataDir_.empty()) dataDir_ = (TempRoot() / "blobway-unsaved").string();
  } else {
    dataDir_ = config_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) Log::Error("World: cannot create data folder " + dataDir_ + ": " + ec.message());
  }
  if (config_.assetRoots.empty()) config_.assetRoots = DefaultAssetRoots();
  prefs_ = std::make_unique<Prefs>((std::filesystem::path(dataDir_) / "prefs.json").string(), config_.saves);
  // A folder this World made goes with it, also after a crash it is never read again: waiting for
  // its saves to reach the disk, or a thread to write them, buys nothing (a sim run saves about
  // six times).
  if (ownsDataDir_) prefs_->SkipDiskFlushes();
  services_ = std::make_unique<Services>();
  // The player hears of a save that fails (once, until saving works again), not only the log.
  prefs_->SetSaveFailureHandler([this](const std::string&) { services_->toast().Show(SAVE_FAILED_TOAST); });
  resources_ = std::make_unique<Resources>(config_.assetRoots);
  renderSettings_ = std::make_unique<RenderSettings>();
  tasks_ = std::make_unique<TaskScheduler>();
  tweens_ = std::make_unique<TweenManager>();
  physics_ = std::make_unique<Physics>();
  input_ = std::make_unique<Input>();
  ui_ = std::make_unique<EventSystem>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  // Destroys wait in these lists (a delayed one for its seconds): room for the tens a run has
  // pending at once, so that asking for one allocates nothing in a frame.
  destroyQueue_.reserve(RESERVED_DESTROYS);
  destroyWork_.reserve(RESERVED_DESTROYS);
  destroyComponents_.reserve(RESERVED_DESTROYS);
}

World::~World() {
  // Teardown hooks (OnDisable, OnDestroy, destructors) reach process-wide state through
  // World::Current(): make sure that is this world while it goes.
  current_ = this;
  scenes_->UnloadAll();
  tweens_.reset();
  tasks_.reset();
  ui_.reset();
  physics_.reset();
  resources_.reset();  // templates and assets
  statics_.clear();
  scenes_.reset();
  input_.reset();
  // The store's end writes what is unsaved, and a failing write tells the player through the
  // toast service: the store goes while the services are still there.
  prefs_.reset();
  services_.reset();
  renderSettings_.reset();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  current_ = previous_;
}

void World::OnComponentAwake(Component& c) {
  if (c.awoken_) return;
  c.awoken_ = true;
  c.Awake();
}

void World::OnComponentEnabled(Component& c) {
  if (c.enableCalled_ || c.destroyed_) return;
  c.enableCalled_ = true;
  c.OnEnable();
  if (!c.enableCalled_) return;  // disabled again inside OnEnable
  if (!c.started_)
    startQueue_.push_back(Ref<Component>(&c));
  else if (c.updateSlot_ < 0)
    AddRunning(c);
}

void World::ReserveComponents(size_t count) {
  // Grown at least by doubling, so that many small calls cost no more than pushes would.
  auto reserve = [count](auto& list) {
    const size_t wanted = list.size() + count;
    if (wanted > list.capacity()) list.reserve(std::max(wanted, 2 * list.capacity()));
  };
  reserve(running_);
  for (std::vector<uint32_t>& slots : hookSlots_) reserve(slots);
  reserve(startQueue_);
  reserve(startsWalked_);
}

void World::PrepareForPlay(GameObject& root) {
  // Listed first: a component's preparation may add to the tree.
  std::vector<Component*> all = root.GetComponentsInChildren<Component>(true);
  ReserveComponents(all.size());
  for (Component* c : all) c->PrepareForPlay();
}

void World::RestartWhenEnabled(Component& c) {
  if (!c.enableCalled_ && !c.destroyed_) c.started_ = false;
}

void World::AddRunning(Component& c) {
  const auto slot = static_cast<uint32_t>(running_.size());
  c.updateSlot_ = static_cast<int>(slot);
  const uint32_t hooks = c.OverriddenHooks();
  running_.push_back({&c, &c.transform(), hooks});
  for (size_t h = 0; h < HOOK_PASSES; ++h)
    if (hooks & (1u << h)) hookSlots_[h].push_back(slot);
}

void World::OnComponentDisabled(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  if (c.updateSlot_ >= 0) {
    running_[static_cast<size_t>(c.updateSlot_)].component = nullptr;
    MarkHole(static_cast<size_t>(c.updateSlot_));
    c.updateSlot_ = -1;
  }
  c.OnDisable();
}

void World::ForgetRunning(Component& c) {
  const auto slot = static_cast<size_t>(c.updateSlot_);
  c.updateSlot_ = -1;
  if (slot >= running_.size() || running_[slot].component != &c) return;
  Log::Error("World: a running component was freed without OnDisable; dropped from the update list");
  running_[slot].component = nullptr;
  MarkHole(slot);
}

void World::MarkHole(size_t slot) {
  firstHole_ = runningDirty_ ? std::min(firstHole_, slot) : slot;
  runningDirty_ = true;
}

void World::RunStarts() {
  if (startQueue_.empty()) return;
  // The two lists change places and keep their room, so a frame that starts something allocates
  // nothing; the one being walked is out of the member while the Starts run (they may queue more).
  std::vector<Ref<Component>> queue = std::move(startsWalked_);
  queue.clear();
  queue.swap(startQueue_);
  for (auto& ref : queue) {
    Component* c = ref.Get();
    if (!c || c->started_ || !c->enableCalled_ || c->destroyed_) continue;
    c->started_ = true;
    c->Start();
    c = ref.Get();  // Start may have destroyed its object at once
    if (c && c->enableCalled_ && c->updateSlot_ < 0 && !c->destroyed_) AddRunning(*c);
  }
  queue.clear();
  startsWalked_ = std::move(queue);
}

template <uint32_t Bit, void (Component::*Hook)()>
void World::ForEachRunning() {
  // Components started during the pass wait for the next one; the list may grow (and move)
  // under the hooks, so entries are read by index. The component and the first line of its
  // transform (links, flags, local pose) some entries ahead are fetched into the cache while
  // the current hook runs: the list follows creation order, which for a hierarchy is parent
  // before children, so a hook that moves a parent or reads a child's world pose finds the
  // transforms of the chain already on hand.
  // Only the entries of components that override the hook are visited (hookSlots_, in list
  // order).
  constexpr size_t AHEAD = 8;
  constexpr size_t PASS = static_cast<size_t>(std::countr_zero(Bit));
  static_assert(PASS < HOOK_PASSES);
  const std::vector<uint32_t>& slots = hookSlots_[PASS];
  const size_t n = slots.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + AHEAD < n) {
      const Running& next = running_[slots[i + AHEAD]];
      if (next.component) {
        __builtin_prefetch(next.component);
        __builtin_prefetch(next.transform);
      }
    }
    const Running& r = running_[slots[i]];
    if (r.component) (r.component->*Hook)();
  }
}

void World::CompactRunning() {
  if (!runningDirty_) return;
  // The entries before the first hole keep their places, in running_ and in the hook lists
  // (which are in list order): only the rest is moved up.
  const size_t from = std::min(firstHole_, running_.size());
  for (std::vector<uint32_t>& slots : hookSlots_)
    slots.erase(std::lower_bound(slots.begin(), slots.end(), static_cast<uint32_t>(from)), slots.end());
  size_t w = from;
  for (size_t r = from; r < running_.size(); ++r) {
    if (Component* c = running_[r].component) {
      c->updateSlot_ = static_cast<int>(w);
      const uint32_t hooks = running_[r].hooks;
      for (size_t h = 0; h < HOOK_PASSES; ++h)
        if (hooks & (1u << h)) hookSlots_[h].push_back(static_cast<uint32_t>(w));
      running_[w++] = running_[r];
    }
  }
  running_.resize(w);
  runningDirty_ = false;
}

void World::RunFrame(double unscaledDt, const std::function<void()>& render) {
  World* outer = current_;
  current_ = this;
  inFrame_ = true;
  time_.BeginFrame(unscaledDt);
  scenes_->ApplyQueued();
  // Platform callbacks (ads, reachability) are delivered before the pointer, as input is.
  services_->Pump();
  ui_->ProcessPointer();
  RunStarts();

  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  // Every step the game time owes runs (deltaTime is already capped by maximumDeltaTime); the
  // limit only guards against a broken clock or step length, and then drops the rest.
  const double owed = step > 0 ? std::ceil(fixedAccumulator_ / step) : 0;
  const int maxSteps = static_cast<int>(std::min(owed, 100000.0)) + 1;
  int steps = 0;
  while (step > 0 && fixedAccumulator_ + 1e-9 >= step) {
    if (steps++ >= maxSteps) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    ForEachRunning<Component::HOOK_FIXED_UPDATE, &Component::FixedUpdate>();
    physics_->Step();
    time_.inFixedStep = false;
  }

  ForEachRunning<Component::HOOK_UPDATE, &Component::Update>();
  tasks_->ResumeAfterUpdate();
  tweens_->Update(time_.deltaTime, time_.unscaledDeltaTime);
  ForEachRunning<Component::HOOK_LATE_UPDATE, &Component::LateUpdate>();
  ProcessDestroys();
  CompactRunning();
  if (render) render();
  tasks_->ResumeEndOfFrame();
  input_->EndFrame();
  inFrame_ = false;
  if (frameEndHook_) frameEndHook_();
  current_ = outer;
}

void World::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) RunFrame(dt);
}

void World::RunSeconds(double seconds, double dt) {
  double start = time_.realtimeSinceStartup;
  while (time_.realtimeSinceStartup - start < seconds - 1e-9) RunFrame(dt);
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& g = *obj;
  if (parent)
    parent->gameObject().AttachChild(std::move(obj), -1);
  else
    scenes_->activeScene().AddRoot(std::move(obj));
  return g;
}

std::unique_ptr<GameObject> World::CloneTree(const GameObject& src, std::vector<Component*>& clones) {
  auto note = [this](ObjectId original, ObjectId copy) {
    if (original.index >= cloneMap_.size()) cloneMap_.resize(original.index + 1);
    cloneMap_[original.index] = CloneNote{clonePass_, original.generation, copy};
  };
  auto copy = std::make_unique<GameObject>(src.name());
  copy->SetTag(src.tag());
  copy->SetLayer(src.layer());
  note(src.Id(), copy->Id());
  // Inactive until attached; set the flag directly so no hooks run on a detached tree.
  if (!src.activeSelf()) copy->SetActive(false);
  const Transform& st = src.transform();
  copy->transform().SetLocalPositionAndRotation(st.localPosition(), st.localRotation());
  copy->transform().SetLocalScale(st.localScale());
  copy->components_.reserve(src.componentCount());
  for (size_t i = 0; i < src.componentCount(); ++i) {
    const Component& c = src.component(i);
    std::unique_ptr<Component> cc = c.Clone();
    note(c.Id(), cc->Id());
    clones.push_back(cc.get());
    copy->AddComponent(std::move(cc));
  }
  copy->children_.reserve(src.childCount());
  for (size_t i = 0; i < src.childCount(); ++i) {
    auto child = CloneTree(src.child(i), clones);
    copy->AttachChild(std::move(child), -1);
  }
  return copy;
}

std::unique_ptr<GameObject> World::CloneDetached(const GameObject& original) {
  // A component's copy never copies a tree itself; the notes of an outer copy would be lost.
  assert(!cloning_);
  cloning_ = true;
  struct EndOfCopy {  // also when a component's copy throws: the next copy starts afresh
    bool& cloning;
    ~EndOfCopy() { cloning = false; }
  } endOfCopy{cloning_};
  if (cloneMap_.size() < objects_.slotCount()) cloneMap_.resize(objects_.slotCount());
  if (++clonePass_ == 0) {  // the pass numbers wrapped: forget every old note
    std::fill(cloneMap_.begin(), cloneMap_.end(), CloneNote{});
    clonePass_ = 1;
  }
  std::vector<Component*> clones;
  std::unique_ptr<GameObject> copy = CloneTree(original, clones);
  RemapReflector<CloneNote> remap(cloneMap_, clonePass_);
  for (Component* c : clones) c->Reflect(remap);
  return copy;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  std::unique_ptr<GameObject> copy = CloneDetached(original);
  GameObject& g = *copy;
  if (parent)
    parent->gameObject().AttachChild(std::move(copy), -1);
  else
    scenes_->activeScene().AddRoot(std::move(copy));
  return g;
}

void World::Destroy(GameObject& obj) { Destroy(obj, 0.0f); }

void World::Destroy(GameObject& obj, float delaySeconds) {
  if (obj.pendingDestroy_ && delaySeconds <= 0) return;
  if (delaySeconds <= 0) obj.pendingDestroy_ = true;
  destroyQueue_.push_back({obj.Id(), time_.time + std::max(0.0f, delaySeconds)});
}

void World::Destroy(Component& c) { destroyComponents_.push_back(c.Id()); }

void World::RunDestroyHooks(GameObject& obj) {
  for (size_t i = 0; i < obj.componentCount(); ++i) {
    Component& c = obj.component(i);
    if (c.destroyed_) continue;
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
  }
  tweens_->KillTargetTree(obj);
  obj.ForEachChildSafely([this](GameObject& ch) { RunDestroyHooks(ch); });
}

void World::DestroyNow(GameObject& obj) {
  obj.destroying_ = true;
  obj.RefreshActive();  // OnDisable for the subtree, tasks stopped
  RunDestroyHooks(obj);
  std::unique_ptr<GameObject> owned;
  if (GameObject* p = obj.parent())
    owned = p->DetachChild(obj);
  else if (Scene* s = obj.scene())
    owned = s->DetachRoot(obj);
  // owned (or, for a tree without an owner, nothing) is freed here.
}

void World::DestroyImmediate(GameObject& obj) { DestroyNow(obj); }

void World::ProcessDestroys() {
  // OnDisable and OnDestroy may ask for more destroys; those due now go in this frame too. A
  // pass that destroys nothing ends it (delayed destroys wait), and a hook that keeps asking
  // forever is cut off rather than hanging the frame.
  for (int pass = 0; pass < 64; ++pass)
    if (!ProcessDestroysOnce()) break;
}

bool World::ProcessDestroysOnce() {
  bool any = false;
  if (!destroyComponents_.empty()) {
    auto list = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (ObjectId id : list) {
      auto* c = dynamic_cast<Component*>(objects_.Get(id));
      if (!c) continue;
      any = true;
      OnComponentDisabled(*c);
      tasks_->StopOwnedBy(*c);
      if (!c->destroyed_) {
        c->destroyed_ = true;
        if (c->awoken_) c->OnDestroy();
        tasks_->StopOwnedBy(*c);  // and any that OnDestroy started
      }
      GameObject& g = c->gameObject();
      for (auto it = g.components_.begin(); it != g.components_.end(); ++it)
        if (it->get() == c) {
          if (g.transform().inLayout()) LayoutClock::Tick();
          g.components_.erase(it);
          break;
        }
    }
  }
  if (destroyQueue_.empty()) return any;
  // Swap with a kept buffer so a frame with only delayed destroys pending allocates nothing;
  // destroys requested by the hooks below land in destroyQueue_ again.
  destroyWork_.clear();
  destroyWork_.swap(destroyQueue_);
  for (auto& d : destroyWork_) {
    if (d.atGameTime > time_.time + 1e-9) {
      destroyQueue_.push_back(d);
      continue;
    }
    if (auto* g = dynamic_cast<GameObject*>(objects_.Get(d.id))) {
      any = true;
      DestroyNow(*g);
    }
  }
  destroyWork_.clear();
  return any;
}

void World::MarkPersistent(GameObject& obj) {
  GameObject& root = obj.root();
  Scene& target = scenes_->persistentScene();
  if (root.scene() == &target) return;
  Scene* from = root.scene();
  if (!from) {
    Log::Warning("MarkPersistent: '" + root.name() + "' is not in a scene");
    return;
  }
  auto owned = from->DetachRoot(root);
  target.AddRoot(std::move(owned));
}

namespace {

// Depth first below g (g included) until visit answers true; that object, or nullptr.
// includeInactive false leaves out inactive objects and everything below them.
template <class Visit>
GameObject* WalkTree(GameObject& g, bool includeInactive, const Visit& visit) {
  if (!includeInactive && !g.activeInHierarchy()) return nullptr;
  if (visit(g)) return &g;
  for (size_t i = 0; i < g.childCount(); ++i)
    if (GameObject* hit = WalkTree(g.child(i), includeInactive, visit)) return hit;
  return nullptr;
}

// The same over every loaded scene's roots, then the persistent scene's.
template <class Visit>
GameObject* WalkScenes(SceneManager& scenes, bool includeInactive, const Visit& visit) {
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    Scene& s = scenes.GetSceneAt(i);
    for (size_t r = 0; r < s.rootCount(); ++r)
      if (GameObject* hit = WalkTree(s.root(r), includeInactive, visit)) return hit;
  }
  Scene& p = scenes.persistentScene();
  for (size_t r = 0; r < p.rootCount(); ++r)
    if (GameObject* hit = WalkTree(p.root(r), includeInactive, visit)) return hit;
  return nullptr;
}

}  // namespace

size_t World::NextStaticsIndex() {
  static std::atomic<size_t> next{0};
  return next++;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) {
  WalkScenes(*scenes_, includeInactive, [&](GameObject& g) {
    fn(g);
    return false;
  });
}

GameObject* World::FindFirstObject(const std::function<bool(GameObject&)>& found) {
  return WalkScenes(*scenes_, true, found);
}

void World::SendApplicationPause(bool paused) {
  input_->ReportFeed({.kind = InputFeed::Kind::ApplicationPause, .flag = paused});
  for (auto& t : ActiveComponents(*this))
    if (Component* c = t.Get()) c->OnApplicationPause(paused);
  // A paused app may be killed without another word: what the hooks stored goes to disk now.
  if (paused) prefs_->Save();
}

void World::Quit() {
  if (quitting_) return;
  quitting_ = true;
  for (auto& t : ActiveComponents(*this))
    if (Component* c = t.Get()) c->OnApplicationQuit();
  prefs_->Save();
}

void World::RunGUI() { ForEachRunning<Component::HOOK_GUI, &Component::OnGUI>(); }

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  return World::Current().Instantiate(original, parent);
}
void Destroy(GameObject& obj) { World::Current().Destroy(obj); }
void Destroy(GameObject& obj, float delaySeconds) { World::Current().Destroy(obj, delaySeconds); }
void Destroy(Component& c) { World::Current().Destroy(c); }
void MarkPersistent(GameObject& obj) { World::Current().MarkPersistent(obj); }

Object* ResolveObject(ObjectId id) {
  World* w = World::CurrentOrNull();
  return w ? w->objects().Get(id) : nullptr;
}

}  // namespace engine
