// SdlGamepads: the game controllers of the window (SDL's game controller interface, so any pad
// SDL knows maps to the same buttons), opened when plugged in and closed when pulled out, with
// no set-up. Their buttons and sticks feed Input's one combined pad: a button is held while any
// pad holds it, an axis reads the pad that pushes it furthest, and a stick inside DEAD_ZONE
// reads 0. Rumble plays a haptic pulse on every open pad. Owns the SDL controllers it opened.
#pragma once

#include <SDL.h>

#include <array>
#include <map>

#include "engine/input/Gamepad.h"
#include "engine/services/Haptics.h"

namespace engine {

class Input;

class SdlGamepads {
 public:
  // Stick deflections below this fraction of full travel read 0 (worn sticks drift).
  static constexpr float DEAD_ZONE = 0.2f;

  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes the controller events (plugged in, pulled out, buttons, axes) and feeds input; false
  // for every other event.
  bool Apply(const SDL_Event& e, Input& input);
  // Counts a pad of this SDL instance id as connected (Apply does it for a plugged-in pad; tests
  // call it to feed hand-made events without a device).
  void Track(SDL_JoystickID id);
  size_t connected() const { return pads_.size(); }

  // Rumbles every open pad with the feel of pulse.
  void Rumble(HapticPulse pulse);

  // An SDL axis value (-32768..32767) as -1..1 with the dead zone taken out (triggers: 0..1).
  static float AxisValue(int raw, bool trigger);
  // SDL's button and axis for ours; false for the ones the game does not use.
  static bool MapButton(int sdlButton, GamepadButton& out);
  static bool MapAxis(int sdlAxis, GamepadAxis& out);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;  // nullptr for tracked pads without a device
    std::array<bool, static_cast<size_t>(GamepadButton::Count)> buttons{};
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
  };
  void Remove(SDL_JoystickID id, Input& input);
  // Feeds input the combined state of button / axis over every pad.
  void Combine(GamepadButton button, Input& input) const;
  void Combine(GamepadAxis axis, Input& input) const;

  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace engine
