/*
 * Converts gamepad buttons and axes to and from script names through the tables of
 * ENGINE_ENUM_NAMES, whose order must match the enumerators.
 */
#include "engine/input/Gamepad.h"

namespace engine {

namespace {

// Matches exactly, case included; on failure out keeps its old value.
template <class E>
bool ParseName(const std::string& name, E& out) {
  const EnumNames& names = EnumNamesOf<E>();
  for (size_t i = 0; i < names.count; ++i) {
    if (name == names.names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

}  // namespace

const char* GamepadButtonName(GamepadButton button) {
  const EnumNames& names = EnumNamesOf<GamepadButton>();
  auto i = static_cast<size_t>(button);
  // A value past the table, such as Count, gives "?" instead of reading beyond it.
  return i < names.count ? names.names[i] : "?";
}

bool ParseGamepadButton(const std::string& name, GamepadButton& out) { return ParseName(name, out); }

bool ParseGamepadAxis(const std::string& name, GamepadAxis& out) { return ParseName(name, out); }

}  // namespace engine
