// TaskScheduler: runs the World's timed tasks. Each task belongs to a component; it is resumed
// in the frame phase its wait names (game and real time waits and NextFrame after Update,
// EndOfFrame after rendering) and dropped when its owner's object is deactivated or destroyed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {

class Component;
class GameObject;

class TaskScheduler {
 public:
  TaskScheduler();
  ~TaskScheduler();
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;

  // Runs task until its first wait, then keeps it. An inactive owner runs nothing (answers an
  // empty handle), as a deactivated object runs no tasks.
  TaskHandle Start(Component& owner, Task task);
  void Stop(TaskHandle handle);
  void StopOwnedBy(const Component& owner);
  // Stops the tasks of every component of obj and of its descendants.
  void StopOwnedByTree(const GameObject& obj);
  bool IsRunning(TaskHandle handle) const;
  size_t RunningCount() const;

  // Frame phases, called by the World.
  void ResumeAfterUpdate();
  void ResumeEndOfFrame();

 private:
  struct Entry {
    uint64_t id;
    ObjectId owner;
    Task::Handle handle;  // the outermost coroutine
    bool stop = false;    // stopped while its own body runs; destroyed once it suspends
  };
  // Stops e now, or once it suspends when its body is running.
  void StopEntry(Entry& e);
  bool BodyRunning(uint64_t id) const;
  // Resumes the innermost awaited coroutine of e; answers false when the task has ended.
  bool Step(Entry& e);
  bool Ready(const Task::Handle& leaf, bool endOfFrame) const;
  static Task::Handle Leaf(Task::Handle h);
  void Resume(bool endOfFrame);
  void DestroyEntry(Entry& e);
  static void DestroyChain(Task::Handle h);
  Entry* Find(uint64_t id);

  // Room for the tens of tasks a run has going at once, so that starting one allocates nothing.
  static constexpr size_t RESERVED_TASKS = 64;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  bool resuming_ = false;
  // Ids of the tasks whose bodies are running, outermost first: a body may start a task whose
  // first step runs nested inside it, and a running body is never destroyed under itself.
  std::vector<uint64_t> running_;
};

}  // namespace engine
