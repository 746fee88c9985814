// LayoutClock: what the interface's layout walk (EventSystem) needs to know to skip work that
// would write nothing. Two kinds of change reach it:
// - The tree's shape: an object switched on or off, attached or detached, a component added,
//   removed or switched, a canvas registered, a rectangle loaded. These tick the clock, and the
//   next walk lays out every canvas in full.
// - A laid-out object's own layout: its local position moved, or its rectangle's settings
//   changed. These mark its Transform (Transform::MarkLayout), and a walk while the clock stands
//   still visits only marked objects and the path down to them.
// The count only grows and is shared by every World of a thread (a change in one makes the others
// walk once more, never less).
#pragma once

#include <cstdint>

namespace engine::LayoutClock {

namespace internal {
inline thread_local uint64_t count = 0;
// True while a layout walk writes positions: the walk's own writes are the laid-out state, not
// changes to it.
inline thread_local bool walking = false;
}  // namespace internal

inline uint64_t Now() { return internal::count; }
inline void Tick() { ++internal::count; }

// Marks the extent of a layout walk (Transform::MarkLayout does nothing meanwhile).
class Walking {
 public:
  Walking() { internal::walking = true; }
  ~Walking() { internal::walking = false; }
  Walking(const Walking&) = delete;
  Walking& operator=(const Walking&) = delete;
};

}  // namespace engine::LayoutClock
