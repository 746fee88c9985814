#include "engine/task/TaskScheduler.h"

#include <algorithm>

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

TaskScheduler::~TaskScheduler() {
  for (auto& e : entries_) DestroyEntry(e);
}

Task::Handle TaskScheduler::Leaf(Task::Handle h) {
  while (h && h.promise().wait == WaitKind::Child && h.promise().child) h = h.promise().child;
  return h;
}

void TaskScheduler::DestroyEntry(Entry& e) {
  // Destroy from the innermost coroutine outward.
  Task::Handle h = e.handle;
  std::vector<Task::Handle> chain;
  while (h) {
    chain.push_back(h);
    h = (h.promise().wait == WaitKind::Child) ? h.promise().child : Task::Handle{};
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->destroy();
  e.handle = {};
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
  Entry e{nextId_++, owner.Id(), h};
  uint64_t outer = current_;
  current_ = e.id;
  bool alive = Step(e);
  current_ = outer;
  if (!alive || !owner.gameObject().activeInHierarchy()) {
    DestroyEntry(e);
    return {e.id};
  }
  entries_.push_back(e);
  return {e.id};
}

void TaskScheduler::StopEntry(Entry& e) {
  if (!e.handle) return;
  if (e.id == current_) {
    e.stop = true;
    return;
  }
  DestroyEntry(e);
}

void TaskScheduler::Stop(TaskHandle handle) {
  for (auto& e : entries_)
    if (e.id == handle.id) StopEntry(e);
}

void TaskScheduler::StopOwnedBy(const Component& owner) {
  for (auto& e : entries_)
    if (e.owner == owner.Id()) StopEntry(e);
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
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.handle); }));
}

bool TaskScheduler::Ready(const Task::Handle& leaf, bool endOfFrame) const {
  const auto& p = leaf.promise();
  const TimeState& t = World::Current().time();
  switch (p.wait) {
    case WaitKind::GameSeconds: return !endOfFrame && t.time >= p.until - 1e-9;
    case WaitKind::RealSeconds: return !endOfFrame && t.realtimeSinceStartup >= p.until - 1e-9;
    case WaitKind::NextFrame: return !endOfFrame && t.frameCount > p.frame;
    case WaitKind::EndOfFrame: return endOfFrame;
    case WaitKind::None: return !endOfFrame;
    case WaitKind::Child: return false;
  }
  return false;
}

void TaskScheduler::Resume(bool endOfFrame) {
  if (resuming_) return;
  resuming_ = true;
  // Tasks started while resuming are appended and looked at in a later phase.
  size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!entries_[i].handle) continue;
    Task::Handle leaf = Leaf(entries_[i].handle);
    if (!Ready(leaf, endOfFrame)) continue;
    Entry e = entries_[i];
    current_ = e.id;
    bool alive = Step(e);
    current_ = 0;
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
