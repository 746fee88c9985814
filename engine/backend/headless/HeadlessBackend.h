// HeadlessBackend: runs a World without a window, frame by frame at a fixed 1/60 s of real
// time, so a seed and an input script give the same run every time. Before each frame it
// applies the timeline's events that are due; the helpers (Tap, TapRect, Drag, PressKey, PressPad) feed
// the World's Input directly and run the frames a player's action takes. It owns only its
// timeline; the World (and its recording services) belongs to the caller.
#pragma once

#include <functional>
#include <vector>

#include "engine/backend/headless/InputTimeline.h"
#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace engine {

class World;
class RectTransform;

class HeadlessBackend {
 public:
  static constexpr double FRAME_SECONDS = 1.0 / 60.0;

  explicit HeadlessBackend(World& world) : world_(world) {}

  World& world() { return world_; }
  // Frames run by this backend so far; the next frame has this number.
  int frame() const { return frame_; }

  // --- Timeline. ---
  void Schedule(const InputEvent& e);
  void Schedule(const InputTimeline& timeline);
  size_t pendingEvents() const { return pending_.size(); }

  // --- Running. ---
  // Applies the due events, then runs one World frame of FRAME_SECONDS.
  void RunFrame();
  void RunFrames(int n);
  // Runs frames until seconds of real time have passed.
  void RunSeconds(double seconds);
  // Runs frames until done() answers true (checked before each frame) or maxFrames have run;
  // answers whether done() came true.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // --- Input now (takes effect in the next frame). ---
  void PointerDown(Vec2 screenPoint);
  void PointerMove(Vec2 screenPoint);
  void PointerUp();
  void PointerUp(Vec2 screenPoint);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  void TouchBegin(int fingerId, Vec2 screenPoint);
  void TouchMove(int fingerId, Vec2 screenPoint);
  void TouchEnd(int fingerId);
  void PadButton(GamepadButton button, bool held);
  void PadAxis(GamepadAxis axis, float value);

  // --- A player's actions (each runs the frames it takes). ---
  // Press at screenPoint, one frame, release, one frame.
  void Tap(Vec2 screenPoint);
  // Taps the centre of rect on screen (layout brought up to date first). Answers whether the
  // topmost raycast target there belongs to rect's object (or lies below it), i.e. whether
  // the tap reached it; the tap happens either way.
  bool TapRect(const RectTransform& rect);
  // Press at from, move in equal steps over frames frames to to, release, one more frame.
  void Drag(Vec2 from, Vec2 to, int frames);
  // Key down, one frame, key up, one frame.
  void PressKey(KeyCode key);
  // Gamepad button down, one frame, up, one frame.
  void PressPad(GamepadButton button);

  // The screen centre of rect, pixels (layout brought up to date first).
  Vec2 ScreenCenterOf(const RectTransform& rect);

 private:
  void Apply(const InputEvent& e);
  bool Due(const InputEvent& e) const;

  World& world_;
  int frame_ = 0;
  std::vector<InputEvent> pending_;  // in scheduling order
};

}  // namespace engine
