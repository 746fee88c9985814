/*
 * Drives a World one fixed step at a time and feeds its Input from two sides. Scheduled events
 * wait in pending_ until RunFrame finds them due, while the direct calls change Input at once and
 * are seen by the next frame. The action helpers are built from those direct calls plus RunFrame,
 * so scheduled events keep playing during a Tap or Drag. A due event is applied after a direct
 * call made before the same frame, and so has the last word.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HeadlessBackend::Schedule(const InputEvent& e) { pending_.push_back(e); }

void HeadlessBackend::Schedule(const InputTimeline& timeline) {
  for (const InputEvent& e : timeline.events()) pending_.push_back(e);
}

// A frame number of 0 or more decides alone, and time counts only when frame is negative. Using <=
// means an event scheduled for a frame already run applies in the next one instead of being lost.
// The 1e-9 lets a clock that is a rounding error short of e.time count as there.
bool HeadlessBackend::Due(const InputEvent& e) const {
  if (e.frame >= 0) return e.frame <= frame_;
  return world_.time().time + 1e-9 >= e.time;
}

void HeadlessBackend::Apply(const InputEvent& e) {
  Input& in = world_.input();
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      in.SetPointer(e.position, true);
      break;
    case InputEvent::Kind::PointerMove:
      in.SetPointerPosition(e.position);
      break;
    case InputEvent::Kind::PointerUp:
      // Without a position of its own, the release happens where the pointer last was.
      in.SetPointer(e.hasPosition ? e.position : in.pointerPosition(), false);
      break;
    case InputEvent::Kind::KeyDown:
      in.SetKey(e.key, true);
      break;
    case InputEvent::Kind::KeyUp:
      in.SetKey(e.key, false);
      break;
    case InputEvent::Kind::TouchBegin:
      in.BeginTouch(e.fingerId, e.position);
      break;
    case InputEvent::Kind::TouchMove:
      in.MoveTouch(e.fingerId, e.position);
      break;
    case InputEvent::Kind::TouchEnd:
      if (e.hasPosition)
        in.EndTouch(e.fingerId, e.position);
      else
        in.EndTouch(e.fingerId);
      break;
    case InputEvent::Kind::PadDown:
      in.SetGamepadButton(e.padButton, true);
      break;
    case InputEvent::Kind::PadUp:
      in.SetGamepadButton(e.padButton, false);
      break;
    case InputEvent::Kind::PadAxis:
      in.SetGamepadAxis(e.padAxis, e.axisValue);
      break;
  }
}

void HeadlessBackend::RunFrame() {
  // Due events apply in the order they were scheduled; the rest wait. Applying one changes
  // only the input, never the clock, so the same events are due when they are taken out.
  for (const InputEvent& e : pending_)
    if (Due(e)) Apply(e);
  std::erase_if(pending_, [this](const InputEvent& e) { return Due(e); });
  world_.RunFrame(FRAME_SECONDS);
  // Counted after the World's frame, so Due compares with the number of the frame about to run.
  ++frame_;
}

void HeadlessBackend::RunFrames(int n) {
  for (int i = 0; i < n; ++i) RunFrame();
}

// Measures from the current real time, not from zero. The 1e-9 stops a rounding shortfall in the
// summed steps from costing an extra frame.
void HeadlessBackend::RunSeconds(double seconds) {
  double start = world_.time().realtimeSinceStartup;
  while (world_.time().realtimeSinceStartup - start < seconds - 1e-9) RunFrame();
}

bool HeadlessBackend::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    RunFrame();
  }
  // Looks once more, since the last frame may have fulfilled the condition. With maxFrames 0 this
  // is the only check.
  return done();
}

void HeadlessBackend::PointerDown(Vec2 p) { world_.input().SetPointer(p, true); }
void HeadlessBackend::PointerMove(Vec2 p) { world_.input().SetPointerPosition(p); }
void HeadlessBackend::PointerUp() { world_.input().SetPointer(world_.input().pointerPosition(), false); }
void HeadlessBackend::PointerUp(Vec2 p) { world_.input().SetPointer(p, false); }
void HeadlessBackend::KeyDown(KeyCode key) { world_.input().SetKey(key, true); }
void HeadlessBackend::KeyUp(KeyCode key) { world_.input().SetKey(key, false); }
void HeadlessBackend::TouchBegin(int id, Vec2 p) { world_.input().BeginTouch(id, p); }
void HeadlessBackend::TouchMove(int id, Vec2 p) { world_.input().MoveTouch(id, p); }
void HeadlessBackend::TouchEnd(int id) { world_.input().EndTouch(id); }
void HeadlessBackend::PadButton(GamepadButton button, bool held) { world_.input().SetGamepadButton(button, held); }
void HeadlessBackend::PadAxis(GamepadAxis axis, float value) { world_.input().SetGamepadAxis(axis, value); }

// The frame between press and release lets the World see the button held; without it both changes
// would land before the same frame.
void HeadlessBackend::PressPad(GamepadButton button) {
  PadButton(button, true);
  RunFrame();
  PadButton(button, false);
  RunFrame();
}

void HeadlessBackend::Tap(Vec2 p) {
  PointerDown(p);
  RunFrame();
  PointerUp(p);
  RunFrame();
}

Vec2 HeadlessBackend::ScreenCenterOf(const RectTransform& rect) {
  world_.ui().UpdateLayout();
  return rect.screenCenter();
}

bool HeadlessBackend::TapRect(const RectTransform& rect) {
  Vec2 p = ScreenCenterOf(rect);
  // The raycast comes before the tap, because the tap's frames may move or remove what was hit.
  std::vector<Graphic*> hits = world_.ui().RaycastAll(p);
  bool reaches = false;
  if (!hits.empty()) {
    const Transform& target = rect.transform();
    const Transform& top = hits.front()->transform();
    // A hit on a child counts too, such as a label lying on top of the button being tapped.
    reaches = &top == &target || top.IsChildOf(target);
  }
  Tap(p);
  return reaches;
}

void HeadlessBackend::Drag(Vec2 from, Vec2 to, int frames) {
  // At least one step, which also keeps the division below from dividing by zero.
  frames = std::max(1, frames);
  PointerDown(from);
  RunFrame();
  for (int i = 1; i <= frames; ++i) {
    // From x 0 to x 100 in 4 frames the pointer visits 25, 50, 75 and 100. With the press and
    // release frames the drag runs 6 frames.
    PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    RunFrame();
  }
  PointerUp(to);
  RunFrame();
}

void HeadlessBackend::PressKey(KeyCode key) {
  KeyDown(key);
  RunFrame();
  KeyUp(key);
  RunFrame();
}

}  // namespace engine
