/*
 * Converts keys to and from their names through the reflected name table, where a name's index is
 * the key's value; a failed parse leaves out unchanged.
 */
#include "engine/input/KeyCode.h"

namespace engine {

const char* KeyCodeName(KeyCode key) {
  const EnumNames& names = EnumNamesOf<KeyCode>();
  auto i = static_cast<size_t>(key);
  return i < names.count ? names.names[i] : "None";
}

bool ParseKeyCode(const std::string& name, KeyCode& out) {
  const EnumNames& names = EnumNamesOf<KeyCode>();
  for (size_t i = 0; i < names.count; ++i) {
    if (name == names.names[i]) {
      out = static_cast<KeyCode>(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
