// InputTimeline: a script of input events, each due at a frame number or at a game time, for
// the headless backend to play. Plain data with a text form, one event a line:
//
//   frame 10 down 540 300        # primary pointer pressed at (540, 300) pixels
//   frame 12 move 600 300
//   frame 14 up                  # released where it is ("up X Y" moves first)
//   time 2.5 key-down Space      # game seconds; key names as in KeyCode ("LeftArrow", "F11")
//   time 3 key-up Space
//   frame 20 touch-begin 1 100 200   # finger id, position
//   frame 21 touch-move 1 120 200
//   frame 22 touch-end 1
//   frame 30 tap 540 960         # down at frame 30, up one frame later
//   frame 40 pad-down Start      # gamepad buttons by name as in Gamepad.h ("A", "B", "DpadLeft")
//   frame 41 pad-up Start
//   frame 50 pad-press A         # pad-down at frame 50, pad-up one frame later
//   frame 60 pad-axis LeftX -0.8 # an axis value, -1..1 (triggers 0..1)
//
// Blank lines and text after '#' are ignored.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace engine {

struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    TouchBegin,
    TouchMove,
    TouchEnd,
    PadDown,
    PadUp,
    PadAxis
  };
  Kind kind = Kind::PointerDown;
  // When: frame >= 0 is a frame number of the backend (0 = before its first frame); otherwise
  // time is game seconds (the event applies before the first frame that starts at or after it).
  int frame = -1;
  double time = 0;
  Vec2 position{0.0f};
  bool hasPosition = false;  // PointerUp / TouchEnd: move there first
  KeyCode key = KeyCode::None;
  int fingerId = 0;
  GamepadButton padButton = GamepadButton::A;
  GamepadAxis padAxis = GamepadAxis::LeftX;
  float axisValue = 0;

  static InputEvent AtFrame(int frame, Kind kind);
  static InputEvent AtTime(double seconds, Kind kind);
};

class InputTimeline {
 public:
  void Add(const InputEvent& e) { events_.push_back(e); }
  const std::vector<InputEvent>& events() const { return events_; }
  bool empty() const { return events_.empty(); }

  // Parses the text form into a timeline. On a bad line: false, error names the source, the
  // line number, what was found and what was expected; out is left unchanged.
  static bool Parse(const std::string& text, const std::string& sourceName, InputTimeline& out, std::string& error);

 private:
  std::vector<InputEvent> events_;
};

}  // namespace engine
