/*
 * Turns the feeding calls of a backend into per-frame state: what is held, which presses and
 * releases happened, and a list of touches with phases. Each feeding call opens a FeedScope, so
 * the observer hears of the outermost call before any state changes. Buttons and keys set their
 * edge flags only when the held state really changes, while touches carry flags in touchStates_
 * from which RefreshPhase derives what readers see. A finger may also drive mouse button 0 through
 * SetPointer. EndFrame has to run once per frame after the readers, or edges and finished touches
 * would linger.
 */
#include "engine/input/Input.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

bool Input::ValidButton(int button) { return button >= 0 && button < MOUSE_BUTTONS; }

// Maps a key to its array slot, or -1. Slot 0 belongs to KeyCode::None and is refused like an
// out-of-range value, so None can never be held.
int Input::KeyIndex(KeyCode key) {
  int i = static_cast<int>(key);
  return (i > 0 && i < KEY_COUNT) ? i : -1;
}

// Callers must pass a valid button, since the index is not checked here. For button 0 the pointer
// must already be at its new place, because the press or release position is copied from pointer_.
void Input::SetButton(int button, bool held) {
  auto b = static_cast<size_t>(button);
  // A repeated state makes no new edge, so holding a button over several feeds counts as one
  // press.
  if (held_[b] == held) return;
  held_[b] = held;
  if (held) {
    down_[b] = true;
    if (button == 0) downPosition_ = pointer_;
  } else {
    up_[b] = true;
    if (button == 0) upPosition_ = pointer_;
  }
}

Input::FeedScope::FeedScope(Input& input, const InputFeed& feed) : input_(input) {
  // The depth goes up before the observer runs, so a feeding call made while another is under way
  // finds it above 0 and stays unreported. The report comes before validation, so a call that is
  // then ignored is reported too.
  if (input_.feedDepth_++ == 0 && input_.observer_) input_.observer_(feed);
}

void Input::ReportFeed(const InputFeed& feed) { FeedScope scope(*this, feed); }

void Input::SetPointer(Vec2 screenPos, bool held) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::Pointer, .position = screenPos, .flag = held});
  pointer_ = screenPos;
  SetButton(0, held);
}

void Input::SetPointerPosition(Vec2 screenPos) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::PointerPosition, .position = screenPos});
  pointer_ = screenPos;
}

void Input::SetMouseButton(int button, bool held) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::MouseButton, .a = button, .flag = held});
  if (!ValidButton(button)) {
    Log::Error("Input: mouse button " + std::to_string(button) + " does not exist (expected 0.." +
               std::to_string(MOUSE_BUTTONS - 1) + ")");
    return;
  }
  SetButton(button, held);
}

void Input::SetKey(KeyCode key, bool held) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::Key, .a = static_cast<int32_t>(key), .flag = held});
  int i = KeyIndex(key);
  if (i < 0) return;
  auto k = static_cast<size_t>(i);
  if (keyHeld_[k] == held) return;
  keyHeld_[k] = held;
  if (held)
    keyDown_[k] = true;
  else
    keyUp_[k] = true;
}

int Input::TouchIndex(int fingerId) const {
  for (size_t i = 0; i < touches_.size(); ++i)
    if (touches_[i].fingerId == fingerId) return static_cast<int>(i);
  return -1;
}

// Derives the public phase and movement from the flags, so it must run after each change to them.
// Began wins over the rest, which keeps a touch with endPending at Began until EndFrame. Movement
// counts from the frame's start: from x 10 to 14 and back to 12 gives a delta of 2.
void Input::RefreshPhase(size_t i) {
  const TouchState& s = touchStates_[i];
  Touch& t = touches_[i];
  if (s.began)
    t.phase = TouchPhase::Began;
  else if (s.canceled)
    t.phase = TouchPhase::Canceled;
  else if (s.ended)
    t.phase = TouchPhase::Ended;
  else if (s.moved)
    t.phase = TouchPhase::Moved;
  else
    t.phase = TouchPhase::Stationary;
  t.deltaPosition = s.began ? Vec2(0.0f) : t.position - s.frameStart;
}

void Input::BeginTouch(int fingerId, Vec2 screenPos) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::TouchBegin, .a = fingerId, .position = screenPos});
  int i = TouchIndex(fingerId);
  // A touch that has finished, or will finish once its Began was shown, does not count as down, so
  // the same id may start afresh.
  if (i >= 0 && !touchStates_[static_cast<size_t>(i)].ended && !touchStates_[static_cast<size_t>(i)].canceled &&
      !touchStates_[static_cast<size_t>(i)].endPending) {
    MoveTouch(fingerId, screenPos);  // a finger that is already down: the platform repeated itself
    return;
  }
  if (i >= 0) {
    // The same finger id lifted and touched again between two frames: the new touch wins.
    touches_.erase(touches_.begin() + i);
    touchStates_.erase(touchStates_.begin() + i);
  }
  Touch t;
  t.fingerId = fingerId;
  t.position = screenPos;
  TouchState s;
  s.frameStart = screenPos;
  s.began = true;
  touches_.push_back(t);
  touchStates_.push_back(s);
  RefreshPhase(touches_.size() - 1);
  // Only a new touch can take the pointer, and only while button 0 is up. When the driving finger
  // lifts, other fingers already down do not inherit it.
  if (simulateMouse_ && !hasPointerFinger_ && !held_[0]) {
    hasPointerFinger_ = true;
    pointerFinger_ = fingerId;
    SetPointer(screenPos, true);
  }
}

void Input::MoveTouch(int fingerId, Vec2 screenPos) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::TouchMove, .a = fingerId, .position = screenPos});
  int i = TouchIndex(fingerId);
  if (i < 0) return;
  auto k = static_cast<size_t>(i);
  TouchState& s = touchStates_[k];
  if (s.ended || s.canceled || s.endPending) return;
  // The flag stays set until EndFrame, so a finger that returns to its starting point still
  // reports Moved, with a zero delta.
  if (touches_[k].position != screenPos) s.moved = true;
  touches_[k].position = screenPos;
  RefreshPhase(k);
  if (hasPointerFinger_ && pointerFinger_ == fingerId) SetPointerPosition(screenPos);
}

void Input::EndTouch(int fingerId, Vec2 screenPos) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::TouchEnd, .a = fingerId, .position = screenPos, .flag = true});
  // The move must come first: once the touch is marked as ended, MoveTouch ignores it. Both inner
  // calls run inside this scope, so the observer gets one TouchEnd with its position.
  MoveTouch(fingerId, screenPos);
  EndTouch(fingerId);
}

void Input::EndTouch(int fingerId) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::TouchEnd, .a = fingerId});
  int i = TouchIndex(fingerId);
  if (i < 0) return;
  auto k = static_cast<size_t>(i);
  TouchState& s = touchStates_[k];
  if (s.ended || s.canceled || s.endPending) return;
  if (s.began)
    s.endPending = true;
  else
    s.ended = true;
  RefreshPhase(k);
  if (hasPointerFinger_ && pointerFinger_ == fingerId) {
    // pointerFinger_ keeps the old id, so hasPointerFinger_ is what tells whether a finger drives
    // the pointer.
    hasPointerFinger_ = false;
    SetPointer(touches_[k].position, false);
  }
}

void Input::CancelTouch(int fingerId) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::TouchCancel, .a = fingerId});
  int i = TouchIndex(fingerId);
  if (i < 0) return;
  auto k = static_cast<size_t>(i);
  TouchState& s = touchStates_[k];
  if (s.ended || s.canceled) return;
  if (s.began) {
    s.endPending = true;  // reported as an end: it was never seen, so nothing was relying on it
  } else {
    s.canceled = true;
  }
  RefreshPhase(k);
  if (hasPointerFinger_ && pointerFinger_ == fingerId) {
    hasPointerFinger_ = false;
    SetPointer(touches_[k].position, false);
  }
}

void Input::SetGamepadButton(GamepadButton button, bool held) {
  FeedScope scope(*this, {.kind = InputFeed::Kind::GamepadButton, .a = static_cast<int32_t>(button), .flag = held});
  const auto b = static_cast<size_t>(button);
  // A negative value becomes a huge size_t in the cast, so this one comparison rejects both ends
  // of the range.
  if (b >= PAD_BUTTONS || padHeld_[b] == held) return;
  padHeld_[b] = held;
  (held ? padDown_ : padUp_)[b] = true;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
  FeedScope scope(
      *this, {.kind = InputFeed::Kind::GamepadAxis, .a = static_cast<int32_t>(axis), .position = Vec2(value, 0.0f)});
  const auto a = static_cast<size_t>(axis);
  // NaN and infinity are dropped and the axis keeps its last value. Otherwise the value is
  // clamped: -0.3 becomes 0 on a trigger but stays -0.3 on a stick.
  if (a >= padAxes_.size() || !std::isfinite(value)) return;
  const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
  padAxes_[a] = Clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Input::ReleaseGamepad() {
  FeedScope scope(*this, {.kind = InputFeed::Kind::ReleaseGamepad});
  // Going through SetGamepadButton gives each held button its release edge; axes have no edges and
  // are simply zeroed.
  for (size_t b = 0; b < PAD_BUTTONS; ++b) SetGamepadButton(static_cast<GamepadButton>(b), false);
  padAxes_.fill(0.0f);
}

// Held buttons and keys get release edges. Touches are only marked here and stay listed until
// EndFrame: one seen in an earlier frame reports Canceled, one begun in this frame reports Ended
// in the next.
void Input::ReleaseAll() {
  FeedScope scope(*this, {.kind = InputFeed::Kind::ReleaseAll});
  ReleaseGamepad();
  for (int b = 0; b < MOUSE_BUTTONS; ++b) SetButton(b, false);
  for (int k = 1; k < KEY_COUNT; ++k) SetKey(static_cast<KeyCode>(k), false);
  std::vector<int> ids;
  for (const Touch& t : touches_) ids.push_back(t.fingerId);
  for (int id : ids) CancelTouch(id);
}

bool Input::mouseButton(int button) const { return ValidButton(button) && held_[static_cast<size_t>(button)]; }
bool Input::mouseButtonDown(int button) const { return ValidButton(button) && down_[static_cast<size_t>(button)]; }
bool Input::mouseButtonUp(int button) const { return ValidButton(button) && up_[static_cast<size_t>(button)]; }

bool Input::key(KeyCode key) const {
  int i = KeyIndex(key);
  return i >= 0 && keyHeld_[static_cast<size_t>(i)];
}
bool Input::keyDown(KeyCode key) const {
  int i = KeyIndex(key);
  return i >= 0 && keyDown_[static_cast<size_t>(i)];
}
bool Input::keyUp(KeyCode key) const {
  int i = KeyIndex(key);
  return i >= 0 && keyUp_[static_cast<size_t>(i)];
}

bool Input::gamepadButton(GamepadButton button) const {
  const auto b = static_cast<size_t>(button);
  return b < PAD_BUTTONS && padHeld_[b];
}
bool Input::gamepadButtonDown(GamepadButton button) const {
  const auto b = static_cast<size_t>(button);
  return b < PAD_BUTTONS && padDown_[b];
}
bool Input::gamepadButtonUp(GamepadButton button) const {
  const auto b = static_cast<size_t>(button);
  return b < PAD_BUTTONS && padUp_[b];
}
float Input::gamepadAxis(GamepadAxis axis) const {
  const auto a = static_cast<size_t>(axis);
  return a < padAxes_.size() ? padAxes_[a] : 0.0f;
}

// The pointer leads into touches_, so it must not be kept across BeginTouch or EndFrame, which can
// move or remove elements.
const Touch* Input::FindTouch(int fingerId) const {
  int i = TouchIndex(fingerId);
  return i < 0 ? nullptr : &touches_[static_cast<size_t>(i)];
}

void Input::EndFrame() {
  down_.fill(false);
  up_.fill(false);
  keyDown_.fill(false);
  keyUp_.fill(false);
  padDown_.fill(false);
  padUp_.fill(false);
  // Compacts both vectors in step and in order; w never passes r, so no unread entry is
  // overwritten. A tap begun and ended in one frame has endPending here and becomes Ended, and the
  // next EndFrame drops it.
  size_t w = 0;
  for (size_t r = 0; r < touches_.size(); ++r) {
    TouchState s = touchStates_[r];
    if (s.ended || s.canceled) continue;
    s.began = false;
    s.moved = false;
    if (s.endPending) {
      s.endPending = false;
      s.ended = true;
    }
    // The next frame's movement is measured from here, so a finger that then rests has a zero
    // delta.
    s.frameStart = touches_[r].position;
    touches_[w] = touches_[r];
    touchStates_[w] = s;
    RefreshPhase(w);
    ++w;
  }
  touches_.resize(w);
  touchStates_.resize(w);
}

// Looks the World up on each call, so the static accessors follow whichever World is current.
static Input& Current() { return World::Current().input(); }

bool Input::GetMouseButton(int button) { return Current().mouseButton(button); }
bool Input::GetMouseButtonDown(int button) { return Current().mouseButtonDown(button); }
bool Input::GetMouseButtonUp(int button) { return Current().mouseButtonUp(button); }
Vec2 Input::mousePosition() { return Current().pointerPosition(); }
int Input::touchCount() { return static_cast<int>(Current().touches().size()); }

Touch Input::GetTouch(int i) {
  const auto& list = Current().touches();
  if (i < 0 || static_cast<size_t>(i) >= list.size()) {
    Log::Error("Input.GetTouch: index " + std::to_string(i) + " out of range (touchCount " +
               std::to_string(list.size()) + ")");
    return {};
  }
  return list[static_cast<size_t>(i)];
}

bool Input::GetKey(KeyCode key) { return Current().key(key); }
bool Input::GetKeyDown(KeyCode key) { return Current().keyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return Current().keyUp(key); }
bool Input::GetGamepadButton(GamepadButton button) { return Current().gamepadButton(button); }
bool Input::GetGamepadButtonDown(GamepadButton button) { return Current().gamepadButtonDown(button); }
float Input::GetGamepadAxis(GamepadAxis axis) { return Current().gamepadAxis(axis); }

}  // namespace engine
