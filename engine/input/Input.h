// Input: the pointer, touch, key and gamepad state of the current frame. A backend (the windowed one or
// the headless timeline) feeds it between frames through the Set/Begin/Move/End calls; game code
// reads it through the static accessors on the current World. Feeding records the press and
// release edges at once, so a press and a release that both arrive between two frames are both
// seen; World::RunFrame calls EndFrame last, which clears the edges and drops ended touches.
// Screen positions are pixels with the origin at the bottom-left corner, +y up.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputFeed.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class Input {
 public:
  static constexpr int MOUSE_BUTTONS = 3;  // 0 primary (left / first finger), 1 right, 2 middle

  // --- Feeding, for backends. Each call takes effect at once. ---
  // Moves the primary pointer (mouse button 0) to screenPos and holds or releases it.
  void SetPointer(Vec2 screenPos, bool held);
  void SetPointerPosition(Vec2 screenPos);
  void SetMouseButton(int button, bool held);
  void SetKey(KeyCode key, bool held);
  // A finger touches, moves, leaves. A touch that begins and ends between the same two frames
  // reports Began in the next frame and Ended in the one after, so no phase is lost.
  void BeginTouch(int fingerId, Vec2 screenPos);
  void MoveTouch(int fingerId, Vec2 screenPos);
  void EndTouch(int fingerId, Vec2 screenPos);
  void EndTouch(int fingerId);
  void CancelTouch(int fingerId);
  // The combined gamepad (see Gamepad.h): a button held or released, an axis value (clamped
  // to -1..1, triggers to 0..1). A backend with several pads combines them before feeding.
  void SetGamepadButton(GamepadButton button, bool held);
  void SetGamepadAxis(GamepadAxis axis, float value);
  // Releases every key, button, touch and gamepad button and centres the axes (the window lost
  // focus, or the last pad went away).
  void ReleaseAll();
  void ReleaseGamepad();
  // When on (the default), the first finger down also drives the primary pointer, as on a
  // phone where there is no mouse. A backend whose platform already does this turns it off.
  void SetSimulateMouseWithTouches(bool on) { simulateMouse_ = on; }
  // Reports every feeding call above to observer before it takes effect (a call made by another
  // feeding call, such as the pointer a first finger drives, is not reported again); an empty
  // function stops the reports. Replay recording uses it.
  using FeedObserver = std::function<void(const InputFeed&)>;
  void SetFeedObserver(FeedObserver observer) { observer_ = std::move(observer); }
  // Reports a feed that does not pass through the input (the World's application pause, the
  // screen size) to the observer.
  void ReportFeed(const InputFeed& feed);

  // --- Queries on this input. ---
  bool mouseButton(int button) const;
  bool mouseButtonDown(int button) const;  // pressed since the previous frame
  bool mouseButtonUp(int button) const;    // released since the previous frame
  Vec2 pointerPosition() const { return pointer_; }
  // Where the primary pointer was pressed / released this frame (meaningful with the edge set).
  Vec2 pointerDownPosition() const { return downPosition_; }
  Vec2 pointerUpPosition() const { return upPosition_; }
  bool key(KeyCode key) const;
  bool keyDown(KeyCode key) const;
  bool keyUp(KeyCode key) const;
  bool gamepadButton(GamepadButton button) const;
  bool gamepadButtonDown(GamepadButton button) const;  // pressed since the previous frame
  bool gamepadButtonUp(GamepadButton button) const;    // released since the previous frame
  float gamepadAxis(GamepadAxis axis) const;
  // The touches of this frame in the order the fingers came down.
  const std::vector<Touch>& touches() const { return touches_; }
  // The touch of fingerId, or nullptr.
  const Touch* FindTouch(int fingerId) const;

  // Clears the pressed/released-this-frame flags and drops ended touches (end of a frame).
  void EndFrame();

  // --- Static accessors on the current World's input, for game code. ---
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static int touchCount();
  // The i-th touch of this frame; a default Touch (logged) when i is out of range.
  static Touch GetTouch(int i);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static float GetGamepadAxis(GamepadAxis axis);

 private:
  struct TouchState {
    Vec2 frameStart{0.0f};  // position when the previous frame ended
    bool began = false;
    bool moved = false;
    bool ended = false;
    bool canceled = false;
    bool endPending = false;  // ended in the frame it began: report Ended one frame later
  };
  static bool ValidButton(int button);
  static int KeyIndex(KeyCode key);
  int TouchIndex(int fingerId) const;
  void RefreshPhase(size_t i);
  void SetButton(int button, bool held);
  // Reports feed when no feeding call is under way, and marks one under way while it lives.
  class FeedScope {
   public:
    FeedScope(Input& input, const InputFeed& feed);
    ~FeedScope() { --input_.feedDepth_; }
    FeedScope(const FeedScope&) = delete;
    FeedScope& operator=(const FeedScope&) = delete;

   private:
    Input& input_;
  };

  Vec2 pointer_{0.0f};
  Vec2 downPosition_{0.0f};
  Vec2 upPosition_{0.0f};
  std::array<bool, MOUSE_BUTTONS> held_{};
  std::array<bool, MOUSE_BUTTONS> down_{};
  std::array<bool, MOUSE_BUTTONS> up_{};

  static constexpr int KEY_COUNT = static_cast<int>(KeyCode::Count);
  std::array<bool, KEY_COUNT> keyHeld_{};
  std::array<bool, KEY_COUNT> keyDown_{};
  std::array<bool, KEY_COUNT> keyUp_{};

  static constexpr size_t PAD_BUTTONS = static_cast<size_t>(GamepadButton::Count);
  std::array<bool, PAD_BUTTONS> padHeld_{};
  std::array<bool, PAD_BUTTONS> padDown_{};
  std::array<bool, PAD_BUTTONS> padUp_{};
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes_{};

  std::vector<Touch> touches_;
  std::vector<TouchState> touchStates_;  // parallel to touches_
  bool simulateMouse_ = true;
  int pointerFinger_ = -1;  // the finger driving the primary pointer, or -1
  bool hasPointerFinger_ = false;
  FeedObserver observer_;
  int feedDepth_ = 0;
};

}  // namespace engine
