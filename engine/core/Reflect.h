// Reflector: one visitor over the authored fields of a component or asset. A class lists its
// fields once in Reflect(Reflector&) with Field(r, "name", member); the same list drives JSON
// loading, re-pointing references after Instantiate, and dumping objects as JSON.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/internal/RefAccess.h"

namespace engine {

class Object;

// A 32-bit set of object layers.
struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

// Names of an enumeration's values, for reading and writing them as text. The values are
// 0, 1, ... count - 1 in order.
struct EnumNames {
  const char* const* names;
  size_t count;
};

// Checks that an object found by path is of the referenced type; returns it as Object or null.
using RefTypeCheck = Object* (*)(Object* candidate);

class Reflector {
 public:
  virtual ~Reflector() = default;
  // name is null for array elements.
  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, int& v) = 0;
  virtual void Value(const char* name, uint32_t& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, Vec2& v) = 0;
  virtual void Value(const char* name, Vec3& v) = 0;
  virtual void Value(const char* name, Vec4& v) = 0;
  virtual void Value(const char* name, Quat& v) = 0;  // written as Euler degrees
  virtual void Value(const char* name, Color& v) = 0;
  virtual void Value(const char* name, LayerMask& v) = 0;
  virtual void Enum(const char* name, int& v, const EnumNames& names) = 0;
  // A reference to an object in the same tree (by path from the tree's root) or, for
  // components, to a component of the referenced type on that object.
  virtual void Reference(const char* name, ObjectId& id, RefTypeCheck check, const std::type_info& type) = 0;
  // A reference to another asset by its path under assets/ (templates, sprites, clips, ...).
  virtual void AssetReference(const char* name, ObjectId& id, const std::type_info& type) = 0;
  // Arrays: BeginArray answers the element count to use (the stored count when reading).
  virtual size_t BeginArray(const char* name, size_t currentSize) = 0;
  virtual void EndArray() = 0;
  // Nested records with their own Reflect.
  virtual void BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;
  // False when the visited object has no value for name (reading only); lets optional
  // fields keep their defaults. Writers and remappers answer true.
  virtual bool Has(const char* name) {
    (void)name;
    return true;
  }
};

// Marks a Ref field as naming an asset rather than an object of the same tree.
template <class T>
struct AssetRef {
  Ref<T> ref;
  T* Get() const { return ref.Get(); }
  T* operator->() const { return ref.Get(); }
  explicit operator bool() const { return static_cast<bool>(ref); }
  AssetRef& operator=(T* p) {
    ref = Ref<T>(p);
    return *this;
  }
};

template <class E>
requires std::is_enum_v<E>
const EnumNames& EnumNamesOf();  // specialise per enumeration (see ENGINE_ENUM_NAMES)

template <class T>
concept HasReflect = requires(T& t, Reflector& r) {
  t.Reflect(r);
};

inline void Field(Reflector& r, const char* name, bool& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, int& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, uint32_t& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, float& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, std::string& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, Vec2& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, Vec3& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, Vec4& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, Quat& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, Color& v) { r.Value(name, v); }
inline void Field(Reflector& r, const char* name, LayerMask& v) { r.Value(name, v); }

template <class E>
requires std::is_enum_v<E>
void Field(Reflector& r, const char* name, E& v) {
  int i = static_cast<int>(v);
  r.Enum(name, i, EnumNamesOf<E>());
  v = static_cast<E>(i);
}

template <class T>
Object* CheckRefType(Object* candidate);  // defined in GameObject.h (needs component lookup)

template <class T>
void Field(Reflector& r, const char* name, Ref<T>& v) {
  r.Reference(name, internal::RefAccess::Id(v), &CheckRefType<T>, typeid(T));
}

template <class T>
void Field(Reflector& r, const char* name, AssetRef<T>& v) {
  r.AssetReference(name, internal::RefAccess::Id(v.ref), typeid(T));
}

template <class T>
requires HasReflect<T>
void Field(Reflector& r, const char* name, T& v) {
  r.BeginRecord(name);
  v.Reflect(r);
  r.EndRecord();
}

template <class T>
void Field(Reflector& r, const char* name, std::vector<T>& v) {
  size_t n = r.BeginArray(name, v.size());
  v.resize(n);
  for (size_t i = 0; i < n; ++i) {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = v[i];
      Field(r, nullptr, b);
      v[i] = b;
    } else {
      Field(r, nullptr, v[i]);
    }
  }
  r.EndArray();
}

}  // namespace engine

// Declares the names of an enumeration's values (0, 1, ... in order) for the reflectors. Use at
// global scope after the enumeration:  ENGINE_ENUM_NAMES(BlobType, "Head", "Body", ...)
#define ENGINE_ENUM_NAMES(EnumType, ...)                                   \
  namespace engine {                                                       \
  template <>                                                              \
  inline const EnumNames& EnumNamesOf<EnumType>() {                        \
    static const char* const names[] = {__VA_ARGS__};                      \
    static const EnumNames table{names, sizeof(names) / sizeof(names[0])}; \
    return table;                                                          \
  }                                                                        \
  }
