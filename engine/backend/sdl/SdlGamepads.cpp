/*
 * Keeps one record of buttons and axes per controller, keyed by SDL instance id, and merges those
 * records into the single pad state that Input holds. Apply writes an event into the sending pad's
 * record first, then Combine rereads that one button or axis over all the records and pushes the
 * result to Input. Removal erases the record and recombines everything, so Input is left with what
 * the remaining pads hold. Rumble goes the other way, from a haptic pulse to the motors, and
 * shares only the pad records.
 */
#include "engine/backend/sdl/SdlGamepads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

// Tracked pads have no controller, hence the null check. SDL's controller subsystem must still be
// running here, because closing a handle after SDL has shut down is not valid.
SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_)
    if (pad.controller) SDL_GameControllerClose(pad.controller);
}

// Rescales what lies beyond the dead zone so that the output starts at 0 at its edge instead of
// jumping to 0.2. A raw 16384 is about 0.5, which gives (0.5 - 0.2) / 0.8 = 0.375; full travel
// still gives 1.
float SdlGamepads::AxisValue(int raw, bool trigger) {
  // SDL's range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (trigger) v = std::max(0.0f, v);
  const float a = std::abs(v);
  if (a < DEAD_ZONE) return 0.0f;
  const float scaled = (a - DEAD_ZONE) / (1.0f - DEAD_ZONE);
  return v < 0 ? -scaled : scaled;
}

// On false, out is left unwritten, so a caller must test the result before reading it.
bool SdlGamepads::MapButton(int sdlButton, GamepadButton& out) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::A;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::B;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::X;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::Y;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

bool SdlGamepads::MapAxis(int sdlAxis, GamepadAxis& out) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::TriggerLeft;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::TriggerRight;
      return true;
    default:
      return false;
  }
}

// An id already present keeps its controller and state; a new one starts with no controller,
// nothing held and its axes at 0.
void SdlGamepads::Track(SDL_JoystickID id) { pads_.try_emplace(id); }

// The record has to be erased before the recombining below, or the departed pad's held buttons
// would still count. An unknown id returns early and leaves Input untouched.
void SdlGamepads::Remove(SDL_JoystickID id, Input& input) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  if (it->second.controller) SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  // What the pad held is let go; the other pads' state stands.
  for (size_t b = 0; b < static_cast<size_t>(GamepadButton::Count); ++b) Combine(static_cast<GamepadButton>(b), input);
  for (size_t a = 0; a < static_cast<size_t>(GamepadAxis::Count); ++a) Combine(static_cast<GamepadAxis>(a), input);
}

// With pads 1 and 2 both holding A, releasing it on pad 1 still yields true; it turns false once
// pad 2 lets go too. With no pads the result is false.
void SdlGamepads::Combine(GamepadButton button, Input& input) const {
  bool held = false;
  for (const auto& [id, pad] : pads_) held = held || pad.buttons[static_cast<size_t>(button)];
  input.SetGamepadButton(button, held);
}

void SdlGamepads::Combine(GamepadAxis axis, Input& input) const {
  float value = 0;
  for (const auto& [id, pad] : pads_) {
    const float v = pad.axes[static_cast<size_t>(axis)];
    // Compares magnitudes but keeps the sign: -0.6 on one pad beats 0.4 on another and yields
    // -0.6. On a tie the lower instance id wins, since the map is walked in id order and the test
    // is strict.
    if (std::abs(v) > std::abs(value)) value = v;
  }
  input.SetGamepadAxis(axis, value);
}

bool SdlGamepads::Apply(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // which is a device index here; the pad is known by its instance id from now on.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      // A failed open adds no record, so later events from that device are swallowed without
      // effect.
      if (!controller) {
        Log::Warning(std::string("gamepad: cannot open a plugged-in controller (") + SDL_GetError() + ")");
        return true;
      }
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // SDL counts opens of the same device, so this close gives back just the extra reference and
      // the handle stored in the record stays open.
      if (pads_.count(id)) {  // already open (SDL reports pads present at start-up twice)
        SDL_GameControllerClose(controller);
        return true;
      }
      pads_[id].controller = controller;
      const char* name = SDL_GameControllerName(controller);
      Log::Info(std::string("gamepad: ") + (name ? name : "a controller") + " connected");
      return true;
    }
    // Here which is already the instance id, unlike in the added event, so it can be looked up
    // directly.
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pads_.count(e.cdevice.which)) Log::Info("gamepad: a controller was disconnected");
      Remove(e.cdevice.which, input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      GamepadButton button;
      // MapButton must succeed before button is read, as it is uninitialised until then. Events
      // from unknown pads or unmapped buttons still count as handled.
      if (it == pads_.end() || !MapButton(e.cbutton.button, button)) return true;
      it->second.buttons[static_cast<size_t>(button)] = e.type == SDL_CONTROLLERBUTTONDOWN;
      Combine(button, input);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      GamepadAxis axis;
      if (it == pads_.end() || !MapAxis(e.caxis.axis, axis)) return true;
      // Triggers rest at 0 and travel one way, so AxisValue cuts negative readings off for them,
      // while sticks keep their sign.
      const bool trigger = axis == GamepadAxis::TriggerLeft || axis == GamepadAxis::TriggerRight;
      it->second.axes[static_cast<size_t>(axis)] = AxisValue(e.caxis.value, trigger);
      Combine(axis, input);
      return true;
    }
    default:
      return false;
  }
}

void SdlGamepads::Rumble(HapticPulse pulse) {
  struct Feel {
    float low, high;  // motor strengths 0..1
    Uint32 ms;
  };
  // Zeroed so that a pulse matching no case plays at zero strength for zero milliseconds.
  Feel feel{};
  switch (pulse) {
    case HapticPulse::Success:
      feel = {0.5f, 0.7f, 220};
      break;
    case HapticPulse::Failure:
      feel = {1.0f, 0.6f, 420};
      break;
    case HapticPulse::Light:
      feel = {0.2f, 0.45f, 70};
      break;
    case HapticPulse::Selection:
      feel = {0.0f, 0.35f, 45};
      break;
  }
  for (auto& [id, pad] : pads_) {
    if (!pad.controller) continue;
    // SDL takes strengths as 0..65535, so 0.5 becomes 32767 after truncation. The strengths in the
    // table must stay within 0..1, or the conversion to Uint16 would overflow. A new call replaces
    // a rumble still playing on that pad.
    SDL_GameControllerRumble(pad.controller, static_cast<Uint16>(feel.low * 65535.0f),
                             static_cast<Uint16>(feel.high * 65535.0f), feel.ms);
  }
}

}  // namespace engine
