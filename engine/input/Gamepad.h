// Gamepad: the buttons and axes of a game controller, by the names scripts use ("A", "Start",
// "LeftX"), laid out as on the common twin-stick pad (A the bottom face button, B the right one).
// Input keeps one combined pad: a button is held while any connected pad holds it, an axis reads
// the pad that pushes it furthest.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace engine {

enum class GamepadButton {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Count
};

// Sticks from -1 (left, up) to 1 (right, down); triggers from 0 to 1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// The name of a button or axis ("A", "LeftX"); parsing answers false for an unknown name.
const char* GamepadButtonName(GamepadButton button);
bool ParseGamepadButton(const std::string& name, GamepadButton& out);
bool ParseGamepadAxis(const std::string& name, GamepadAxis& out);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::GamepadButton, "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DpadUp",
                  "DpadDown", "DpadLeft", "DpadRight")
ENGINE_ENUM_NAMES(engine::GamepadAxis, "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight")
