// The room of the tasks' coroutine frames. A frame freed goes on a list of this thread's free
// frames of its size class (64-byte steps up to MAX_POOLED_BYTES, at most MAX_FREE_PER_CLASS a
// class), and a new frame of that class takes one from there: the tasks a run starts and ends
// all the time (a delayed give-back per hit) stop allocating once as many have been alive at
// once. Larger frames, and frames beyond the cap, use the heap as before; so does every frame
// under the address sanitizer, which then still catches a frame used after its task ended.
#include <cstddef>
#include <new>
#include <utility>

#include "engine/task/Task.h"

namespace engine {
namespace {

constexpr std::size_t CLASS_BYTES = 64;
constexpr std::size_t MAX_POOLED_BYTES = 1024;
constexpr std::size_t CLASSES = MAX_POOLED_BYTES / CLASS_BYTES;
constexpr int MAX_FREE_PER_CLASS = 256;
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BLOBWAY_FRAMES_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(BLOBWAY_FRAMES_ON_HEAP)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif

struct FreeFrame {
  FreeFrame* next;
};

// Set once this thread's pool is gone (thread exit): frames freed later go to the heap.
thread_local bool t_poolGone = false;

struct FramePool {
  FreeFrame* heads[CLASSES] = {};
  int counts[CLASSES] = {};
  FramePool() = default;
  FramePool(const FramePool&) = delete;
  FramePool& operator=(const FramePool&) = delete;
  ~FramePool() {
    for (FreeFrame*& head : heads)
      while (head) ::operator delete(std::exchange(head, head->next));
    t_poolGone = true;
  }
};
thread_local FramePool t_pool;

// The class of a frame of size bytes, or CLASSES when it is not pooled.
std::size_t ClassOf(std::size_t size) {
  return !POOLED || size == 0 || size > MAX_POOLED_BYTES ? CLASSES : (size - 1) / CLASS_BYTES;
}

}  // namespace

void* Task::promise_type::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == CLASSES) return ::operator new(size);
  // Always the whole class's room, also once this thread's pool is gone: the frame may end on a
  // thread whose pool keeps it and hands it out for any frame of its class.
  if (t_poolGone) return ::operator new((c + 1) * CLASS_BYTES);
  FramePool& pool = t_pool;
  if (FreeFrame* f = pool.heads[c]) {
    pool.heads[c] = f->next;
    --pool.counts[c];
    return f;
  }
  return ::operator new((c + 1) * CLASS_BYTES);
}

void Task::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c == CLASSES || t_poolGone || t_pool.counts[c] >= MAX_FREE_PER_CLASS) {
    ::operator delete(frame);
    return;
  }
  FramePool& pool = t_pool;
  pool.heads[c] = new (frame) FreeFrame{pool.heads[c]};
  ++pool.counts[c];
}

}  // namespace engine
