// ValueReflector: a Reflector that hands every plain value (bool up to LayerMask) to one function,
// OnValue, as a pointer to the field, for reflectors that treat all of them alike but for a
// conversion, or pass them all by (the JSON reader and writer, the reference re-pointers).
// Enumerations, references, arrays and records stay calls of their own. Holds nothing; the
// pointer is valid for the call only.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/Reflect.h"

namespace engine {

class ValueReflector : public Reflector {
 public:
  using ValueRef =
      std::variant<bool*, int*, uint32_t*, float*, std::string*, Vec2*, Vec3*, Vec4*, Quat*, Color*, LayerMask*>;

  // name is null for array elements, as in Reflector.
  virtual void OnValue(const char* name, ValueRef v) = 0;

  void Value(const char* name, bool& v) final { OnValue(name, &v); }
  void Value(const char* name, int& v) final { OnValue(name, &v); }
  void Value(const char* name, uint32_t& v) final { OnValue(name, &v); }
  void Value(const char* name, float& v) final { OnValue(name, &v); }
  void Value(const char* name, std::string& v) final { OnValue(name, &v); }
  void Value(const char* name, Vec2& v) final { OnValue(name, &v); }
  void Value(const char* name, Vec3& v) final { OnValue(name, &v); }
  void Value(const char* name, Vec4& v) final { OnValue(name, &v); }
  void Value(const char* name, Quat& v) final { OnValue(name, &v); }
  void Value(const char* name, Color& v) final { OnValue(name, &v); }
  void Value(const char* name, LayerMask& v) final { OnValue(name, &v); }
};

}  // namespace engine
