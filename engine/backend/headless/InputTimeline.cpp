/*
 * Turns a text script into input events that the headless backend can schedule. Parse takes one
 * line at a time: first when the event is due, then an action word, then that action's arguments,
 * read by ReadFloat, ReadInt and readPoint. Each event is added in text order without sorting by
 * time, and a tap or pad-press adds a second event for its release. The first bad line ends the
 * parse with an error.
 */
#include "engine/backend/headless/InputTimeline.h"

#include <cmath>
#include <sstream>

namespace engine {

InputEvent InputEvent::AtFrame(int frame, Kind kind) {
  InputEvent e;
  e.kind = kind;
  // A negative frame would mark the event as timed by seconds, so it is raised to 0.
  e.frame = frame < 0 ? 0 : frame;
  return e;
}

InputEvent InputEvent::AtTime(double seconds, Kind kind) {
  InputEvent e;
  e.kind = kind;
  e.frame = -1;
  e.time = seconds;
  return e;
}

namespace {

// Takes one whole word as a number. "12px" fails because stof uses only 2 of its 4 characters, and
// "nan" or "inf", which stof accepts, fail the finite test. Words that are no number or are out of
// range make stof throw, which also answers false.
bool ReadFloat(std::istringstream& in, float& v) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    size_t used = 0;
    v = std::stof(word, &used);
    return used == word.size() && std::isfinite(v);
  } catch (...) {
    return false;
  }
}

// As ReadFloat, for whole numbers: "3.5" is refused because stoi stops at the point after 1 of 3
// characters.
bool ReadInt(std::istringstream& in, int& v) {
  std::string word;
  if (!(in >> word)) return false;
  try {
    size_t used = 0;
    v = std::stoi(word, &used);
    return used == word.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

bool InputTimeline::Parse(const std::string& text, const std::string& sourceName, InputTimeline& out,
                          std::string& error) {
  // Events gather here and move to out only after the last line, which is how a failed parse
  // leaves out untouched.
  InputTimeline parsed;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    // Counts blank and comment lines too, so the number in an error matches the line in the
    // script.
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string when;
    if (!(in >> when)) continue;
    auto fail = [&](const std::string& what) {
      error = sourceName + " line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    InputEvent base;
    if (when == "frame") {
      int f = 0;
      if (!ReadInt(in, f) || f < 0) return fail("expected a frame number of 0 or more after 'frame'");
      base.frame = f;
    } else if (when == "time") {
      float t = 0;
      if (!ReadFloat(in, t) || t < 0) return fail("expected game seconds of 0 or more after 'time'");
      // The negative frame is what makes the backend go by time instead.
      base.frame = -1;
      base.time = t;
    } else {
      return fail("expected 'frame N' or 'time SECONDS', found '" + when + "'");
    }
    std::string action;
    if (!(in >> action))
      return fail(
          "expected an action (down, move, up, tap, key-down, key-up, touch-begin, "
          "touch-move, touch-end, pad-down, pad-up, pad-press, pad-axis)");
    InputEvent e = base;
    // Reads X and Y into e. When the point is optional and no number follows, the stream is
    // rewound and the event keeps hasPosition false. So 'up abc' passes here, and the check for
    // leftover words then reports 'abc'. An X without a Y is an error even when the point is
    // optional.
    auto readPoint = [&](bool optional) {
      float x = 0, y = 0;
      std::streampos mark = in.tellg();
      if (!ReadFloat(in, x)) {
        if (optional) {
          in.clear();
          in.seekg(mark);
          return true;
        }
        return false;
      }
      if (!ReadFloat(in, y)) return false;
      e.position = {x, y};
      e.hasPosition = true;
      return true;
    };
    if (action == "down" || action == "move" || action == "tap") {
      // A tap starts as a plain press; its release is added at the end of the loop.
      e.kind = action == "move" ? InputEvent::Kind::PointerMove : InputEvent::Kind::PointerDown;
      if (!readPoint(false)) return fail("expected '" + action + " X Y' with X and Y in pixels");
    } else if (action == "up") {
      e.kind = InputEvent::Kind::PointerUp;
      if (!readPoint(true)) return fail("expected 'up' or 'up X Y' with X and Y in pixels");
    } else if (action == "key-down" || action == "key-up") {
      e.kind = action == "key-down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      std::string name;
      if (!(in >> name)) return fail("expected a key name after '" + action + "'");
      // A name that parses to None is refused as well, since the event would press no key.
      if (!ParseKeyCode(name, e.key) || e.key == KeyCode::None)
        return fail("unknown key '" + name + "' (expected a key name such as LeftArrow, Space, F11, A, Alpha1)");
    } else if (action == "touch-begin" || action == "touch-move" || action == "touch-end") {
      e.kind = action == "touch-begin"  ? InputEvent::Kind::TouchBegin
               : action == "touch-move" ? InputEvent::Kind::TouchMove
                                        : InputEvent::Kind::TouchEnd;
      if (!ReadInt(in, e.fingerId)) return fail("expected a finger id after '" + action + "'");
      // Only touch-end may leave out the point; the finger then lifts where it is.
      bool optional = e.kind == InputEvent::Kind::TouchEnd;
      if (!readPoint(optional)) return fail("expected '" + action + " ID X Y' with X and Y in pixels");
    } else if (action == "pad-down" || action == "pad-up" || action == "pad-press") {
      e.kind = action == "pad-up" ? InputEvent::Kind::PadUp : InputEvent::Kind::PadDown;
      std::string name;
      if (!(in >> name)) return fail("expected a gamepad button name after '" + action + "'");
      if (!ParseGamepadButton(name, e.padButton))
        return fail("unknown gamepad button '" + name + "' (expected A, B, X, Y, Back, Start, DpadLeft, ...)");
    } else if (action == "pad-axis") {
      e.kind = InputEvent::Kind::PadAxis;
      std::string name;
      if (!(in >> name) || !ParseGamepadAxis(name, e.padAxis))
        return fail(
            "expected a gamepad axis (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight) after 'pad-axis'");
      if (!ReadFloat(in, e.axisValue) || e.axisValue < -1 || e.axisValue > 1)
        return fail("expected an axis value from -1 to 1 after 'pad-axis " + name + "'");
    } else {
      return fail("unknown action '" + action +
                  "' (expected down, move, up, tap, key-down, key-up, touch-begin, touch-move, touch-end, pad-down, "
                  "pad-up, pad-press, pad-axis)");
    }
    std::string extra;
    // Words left over mean a mistyped line, so they fail rather than being ignored.
    if (in >> extra) return fail("unexpected '" + extra + "' after the event");
    parsed.Add(e);
    if (action == "tap" || action == "pad-press") {
      // The release one frame later (or one frame's worth of game time).
      InputEvent upEvent = e;
      // The copy keeps the position or button of the press. 'frame 30 tap 540 960' gives a press
      // at frame 30 and a release at frame 31, both at (540, 960).
      upEvent.kind = action == "tap" ? InputEvent::Kind::PointerUp : InputEvent::Kind::PadUp;
      if (upEvent.frame >= 0)
        upEvent.frame += 1;
      else
        upEvent.time += 1.0 / 60.0;
      parsed.Add(upEvent);
    }
  }
  out = std::move(parsed);
  error.clear();
  return true;
}

}  // namespace engine
