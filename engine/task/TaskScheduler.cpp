#include "engine/task/TaskScheduler.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
TimeState& Clock() { return World::Current().time(); }
}  // namespace

std::suspend_always Task::promise_type::await_transform(WaitForSeconds w) {
  wait = WaitKind::GameSeconds;
  until = Clock().time + w.seconds;
  frame = Clock().frameCount;
  return {};
}
std::suspend_always Task::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = WaitKind::RealSeconds;
  until = Clock().realtimeSinceStartup + w.seconds;
  frame = Clock().frameCount;
  return {};
}
std::suspend_always Task::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  frame = Clock().frameCount;
  return {};
}
std::suspend_always Task::promise_type::await_transform(EndOfFrame) {
  wait = WaitKind::EndOfFrame;
  frame = Clock().frameCount;
  return {};
}
std::suspend_always Task::promise_type::await_transform(Task&& childTask) {
  wait = WaitKind::Child;
  child = childTask.Release();
  if (child) child.promise().parent = std::coroutine_handle<promise_type>::from_promise(*this);
  return {};
}

TaskScheduler::TaskScheduler() {
  entries_.reserve(RESERVED_TASKS);
  running_.reserve(RESERVED_TASKS);
}

TaskScheduler::~TaskScheduler() {
  for (size_t i = 0; i < entries_.size(); ++i) DestroyEntry(entries_[i]);
}

Task::Handle TaskScheduler::Leaf(Task::Handle h) {
  while (h && h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
  return h;
}

void TaskScheduler::DestroyEntry(Entry& e) {
  // Cleared first: the frames' destructors may start or stop tasks, which can move entries_
  // (e then dangles) or try to stop this entry again.
  if (Task::Handle h = std::exchange(e.handle, {})) DestroyChain(h);
}

void TaskScheduler::DestroyChain(Task::Handle h) {
  // From the innermost coroutine outward (chains are a few tasks deep).
  if (h.promise().wait == WaitKind::Child && h.promise().child) DestroyChain(h.promise().child);
  h.destroy();
}

bool TaskScheduler::Step(Entry& e) {
  // Resume the innermost coroutine; when it finishes, hand control back to its parent.
  Task::Handle leaf = Leaf(e.handle);
  for (;;) {
    leaf.promise().wait = WaitKind::None;
    leaf.resume();
    if (leaf.promise().error) {
      try {
        std::rethrow_exception(leaf.promise().error);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Timed task failed: ") + ex.what());
      } catch (...) {
        Log::Error("Timed task failed with an unknown error");
      }
      return false;
    }
    if (!leaf.done()) {
      if (leaf.promise().wait == WaitKind::Child) {
        // A nested task was awaited: run it right away until its first wait.
        leaf = Leaf(leaf);
        continue;
      }
      return true;
    }
    Task::Handle parent = leaf.promise().parent;
    if (!parent) return false;  // the outermost coroutine ended
    leaf.destroy();
    parent.promise().child = {};
    leaf = parent;
  }
}

TaskHandle TaskScheduler::Start(Component& owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning("A timed task was started on an inactive object; it does not run");
    h.destroy();
    return {};
  }
  // Registered before its first step, so that the body can stop itself (StopAllCoroutines,
  // deactivating or destroying its object) before its first wait.
  const uint64_t id = nextId_++;
  const ObjectId ownerId = owner.Id();
  entries_.push_back(Entry{id, ownerId, h});
  running_.push_back(id);
  Entry first = entries_.back();
  bool alive = Step(first);
  running_.pop_back();
  // The body may have started other tasks (entries_ grew) or destroyed its owner.
  Entry* stored = Find(id);
  if (!stored) return {id};
  auto* ownerNow = dynamic_cast<Component*>(World::Current().objects().Get(ownerId));
  if (!alive || stored->stop || !ownerNow || !ownerNow->gameObject().activeInHierarchy()) DestroyEntry(*stored);
  // Drop an ended task at once when nothing was appended after it (removing the last entry
  // never moves another); otherwise the next Resume sweeps it.
  if (!entries_.empty() && entries_.back().id == id && !entries_.back().handle) entries_.pop_back();
  return {id};
}

TaskScheduler::Entry* TaskScheduler::Find(uint64_t id) {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i].id == id) return &entries_[i];
  return nullptr;
}

bool TaskScheduler::BodyRunning(uint64_t id) const {
  return std::find(running_.begin(), running_.end(), id) != running_.end();
}

void TaskScheduler::StopEntry(Entry& e) {
  if (!e.handle) return;
  if (BodyRunning(e.id)) {
    e.stop = true;
    return;
  }
  DestroyEntry(e);
}

// Index loops: destroying a coroutine frame runs its locals' destructors, which may start
// (append) or stop tasks.
void TaskScheduler::Stop(TaskHandle handle) {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == handle.id) StopEntry(entries_[i]);
}

void TaskScheduler::StopOwnedBy(const Component& owner) {
  const ObjectId id = owner.Id();
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].owner == id) StopEntry(entries_[i]);
}

void TaskScheduler::StopOwnedByTree(const GameObject& obj) {
  if (entries_.empty()) return;
  for (size_t i = 0; i < obj.componentCount(); ++i) StopOwnedBy(obj.component(i));
  for (size_t i = 0; i < obj.childCount(); ++i) StopOwnedByTree(obj.child(i));
}

bool TaskScheduler::IsRunning(TaskHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle.id && e.handle; });
}

size_t TaskScheduler::RunningCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handle); }));
}

bool TaskScheduler::Ready(const Task::Handle& leaf, bool endOfFrame) const {
  const auto& p = leaf.promise();
  const TimeState& t = World::Current().time();
  switch (p.wait) {
    case WaitKind::GameSeconds:
      return !endOfFrame && t.time >= p.until - 1e-9;
    case WaitKind::RealSeconds:
      return !endOfFrame && t.realtimeSinceStartup >= p.until - 1e-9;
    case WaitKind::NextFrame:
      return !endOfFrame && t.frameCount > p.frame;
    case WaitKind::EndOfFrame:
      return endOfFrame;
    case WaitKind::None:
      return !endOfFrame;
    case WaitKind::Child:
      return false;
  }
  return false;
}

void TaskScheduler::Resume(bool endOfFrame) {
  if (resuming_) return;
  resuming_ = true;
  // Tasks started while resuming are appended and looked at in a later phase.
  size_t n = entries_.size();
  const ObjectTable& objects = World::Current().objects();
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].handle) continue;
    // A task never outlives its component (one can be started from the component's OnDestroy).
    if (!objects.Get(entries_[i].owner)) {
      DestroyEntry(entries_[i]);
      continue;
    }
    Task::Handle leaf = Leaf(entries_[i].handle);
    if (!Ready(leaf, endOfFrame)) continue;
    Entry e = entries_[i];
    running_.push_back(e.id);
    bool alive = Step(e);
    running_.pop_back();
    // entries_ may have grown while the body ran; index again.
    Entry& stored = entries_[i];
    if (!alive || stored.stop) DestroyEntry(stored);
  }
  std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
  resuming_ = false;
}

void TaskScheduler::ResumeAfterUpdate() { Resume(false); }
void TaskScheduler::ResumeEndOfFrame() { Resume(true); }

}  // namespace engine
