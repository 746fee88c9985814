// StateKey: a state machine key, any enumeration value boxed with its type and its name.
// Keys compare by enumeration type, then numeric value.
#pragma once

#include <compare>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/core/Reflect.h"

class StateKey {
 public:
  // E needs its value names declared with ENGINE_ENUM_NAMES.
  template <class E>
  requires std::is_enum_v<E> StateKey(E key)  // NOLINT: implicit, so an enumeration value reads as a key
      : type_(typeid(E)), value_(static_cast<int>(key)), name_(NameOf(engine::EnumNamesOf<E>(), value_)) {}

  const std::string& name() const { return name_; }
  int value() const { return value_; }
  template <class E>
  bool Is() const {
    return type_ == std::type_index(typeid(E));
  }
  // The value as E; only meaningful when Is<E>().
  template <class E>
  E As() const {
    return static_cast<E>(value_);
  }

  bool operator==(const StateKey& o) const { return type_ == o.type_ && value_ == o.value_; }
  std::strong_ordering operator<=>(const StateKey& o) const {
    if (type_ != o.type_) return type_ < o.type_ ? std::strong_ordering::less : std::strong_ordering::greater;
    return value_ <=> o.value_;
  }

 private:
  static std::string NameOf(const engine::EnumNames& names, int value) {
    if (value >= 0 && static_cast<size_t>(value) < names.count) return names.names[value];
    return std::to_string(value);
  }

  std::type_index type_;
  int value_;
  std::string name_;
};
