// KeyCode: the keyboard keys the engine reports, by the names scripts and assets use
// ("LeftArrow", "Space", ...). Values are dense from 0 so the input state is a plain array.
#pragma once

#include <string>

#include "engine/core/Reflect.h"

namespace engine {

enum class KeyCode {
  None,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  Space,
  Escape,
  Return,
  Backspace,
  Tab,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Count  // number of keys; not a key
};

// The key's name as written in scripts ("LeftArrow"); "None" for out-of-range values.
const char* KeyCodeName(KeyCode key);
// The key named name (exact, case-sensitive); false when there is none.
bool ParseKeyCode(const std::string& name, KeyCode& out);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::KeyCode, "None", "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Space", "Escape",
                  "Return", "Backspace", "Tab", "LeftShift", "RightShift", "LeftControl", "RightControl", "F1", "F2",
                  "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "A", "B", "C", "D", "E", "F", "G", "H",
                  "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0",
                  "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9")
