/*
 * Keeps a node's children, transform links, scene and effective activity in step as the tree
 * changes. AttachChild and SetActive end in RefreshActive, which works out one flag from the node
 * and its parent, has the World run the hooks where it changed and then goes down to the children.
 * The transforms hold the same tree as first-child and next-sibling links, so attaching and
 * detaching update both forms.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/LayoutClock.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/task/TaskScheduler.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so that component destructors still see their object.
  // The change walk must not reach children that are being freed.
  transform_.firstChild_ = nullptr;
  children_.clear();
  components_.clear();
}

GameObject& GameObject::root() {
  GameObject* g = this;
  while (g->parent_) g = g->parent_;
  return *g;
}

int GameObject::siblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
  } else if (scene_) {
    return scene_->IndexOfRoot(*this);
  }
  return 0;
}

bool GameObject::activeInHierarchyOrTemplate() const {
  if (scene_) return activeInHierarchy_;
  // RefreshActive never sets activeInHierarchy_ outside a scene, so the activeSelf_ flags are read
  // up to the root.
  for (const GameObject* g = this; g; g = g->parent_)
    if (!g->activeSelf_) return false;
  return true;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  if (transform_.inLayout()) LayoutClock::Tick();
  components_.push_back(std::move(c));
  if (activeInHierarchy_) {
    World& w = World::Current();
    w.OnComponentAwake(ref);
    // Read after Awake, so a component that switches itself off there is not enabled here.
    if (ref.enabled_) w.OnComponentEnabled(ref);
  }
  return ref;
}

Component* GameObject::GetComponentByTypeName(const std::string& typeName) const {
  for (auto& c : components_)
    if (typeName == c->TypeName()) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

// The parent's flag must be current before this runs, hence parent before children. An unchanged
// result ends the walk, since nothing below can change through it.
void GameObject::RefreshActive() {
  bool should =
      activeSelf_ && !destroying_ && scene_ && scene_->isLoaded() && (!parent_ || parent_->activeInHierarchy_);
  if (should == activeInHierarchy_) {
    return;
  }
  World& w = World::Current();
  if (transform_.inLayout()) LayoutClock::Tick();
  // Set before any hook, because the hooks and the children's own RefreshActive read it.
  activeInHierarchy_ = should;
  if (should) {
    // Awake and OnEnable on this object, then on the children, depth first. A hook may change
    // the tree; indexes are re-read and each component is looked at once.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!activeInHierarchy_) return;  // a hook deactivated us again
      w.OnComponentAwake(c);
      if (c.enabled_ && activeInHierarchy_) w.OnComponentEnabled(c);
    }
    ForEachChildSafely([](GameObject& ch) { ch.RefreshActive(); });
  } else {
    w.tasks().StopOwnedByTree(*this);
    for (size_t i = 0; i < components_.size(); ++i) w.OnComponentDisabled(*components_[i]);
    ForEachChildSafely([](GameObject& ch) { ch.RefreshActive(); });
  }
}

namespace {
// A plain bool has no destructor, so it can still be read after the thread's WalkStack is gone.
thread_local bool t_walkStackGone = false;
struct WalkStack {
  std::vector<ObjectId> ids;
  WalkStack() = default;
  WalkStack(const WalkStack&) = delete;
  WalkStack& operator=(const WalkStack&) = delete;
  ~WalkStack() { t_walkStackGone = true; }
};
}  // namespace

std::vector<ObjectId>* GameObject::ChildWalkStack() {
  if (t_walkStackGone) return nullptr;
  thread_local WalkStack stack;
  return &stack.ids;
}

void GameObject::AttachChild(std::unique_ptr<GameObject> child, int index) {
  GameObject& c = *child;
  // Into a laid-out tree, or a canvas's own object moved (the walk's roots may change).
  if (c.transform_.layoutWatched_ || transform_.inLayout()) LayoutClock::Tick();
  c.parent_ = this;
  c.transform_.parent_ = &transform_;
  // A negative index or one past the end appends; the clamp must precede the lookup of the left
  // neighbour.
  if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
  // The transform's sibling chain follows the child order.
  Transform*& link =
      index == 0 ? transform_.firstChild_ : children_[static_cast<size_t>(index) - 1]->transform_.nextSibling_;
  // With children A, C and B going in at 1, link is A's nextSibling_: B takes C from it, then A
  // points to B.
  c.transform_.nextSibling_ = link;
  link = &c.transform_;
  children_.insert(children_.begin() + index, std::move(child));
  // RefreshActive reads the scene, so the subtree gets it first.
  if (c.scene_ != scene_) c.SetSceneRecursive(scene_);
  c.RefreshActive();
}

// Hands ownership to the caller, or returns nullptr when child is not a direct child. The scene
// and active flag stay as they were, so a move between two active parents in one scene runs no
// OnDisable or OnEnable.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      if (child.transform_.layoutWatched_ || transform_.inLayout()) LayoutClock::Tick();
      Transform*& link = it == children_.begin() ? transform_.firstChild_ : (*(it - 1))->transform_.nextSibling_;
      link = child.transform_.nextSibling_;
      std::unique_ptr<GameObject> owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      owned->transform_.parent_ = nullptr;
      owned->transform_.nextSibling_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

// Takes the first child with each name and does not go back: of two children "a", only the first
// is searched for "a/b". Empty parts and "." are skipped, so "./a//b" equals "a/b".
GameObject* GameObject::Find(const std::string& path) const {
  const GameObject* g = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") {
      const GameObject* next = nullptr;
      for (auto& ch : g->children_)
        if (ch->name_ == part) {
          next = ch.get();
          break;
        }
      if (!next) return nullptr;
      g = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(g);
}

}  // namespace engine
