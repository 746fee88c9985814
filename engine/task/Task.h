// Task: a timed task written as a C++20 coroutine and run by the World's TaskScheduler on a
// component. The coroutine suspends on co_await WaitForSeconds{s} (game time),
// WaitForSecondsRealtime{s}, NextFrame{} or EndOfFrame{}, and on another Task (which runs to
// its end first). A task ends when its body returns, when it is stopped, or when its component's
// object is deactivated or destroyed (the coroutine frame is destroyed without resuming).
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct EndOfFrame {};

struct TaskHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Child };

class Task {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;                            // game or real time at which the wait ends
    uint64_t frame = 0;                          // frame in which the wait began
    std::coroutine_handle<promise_type> child;   // a nested task being awaited
    std::coroutine_handle<promise_type> parent;  // set on a nested task
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(EndOfFrame);
    std::suspend_always await_transform(Task&& child);

    // Frames come from a per-thread list of freed frames of their size (TaskFrames.cpp), so a
    // task started in a frame reuses the room of one that ended instead of reaching the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

}  // namespace engine
