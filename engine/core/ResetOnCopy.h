// ResetOnCopy<T>: a member that a copy of its owner does not take. Copy-constructing or
// copy-assigning one gives a default T; everything else behaves as the T itself (a class type
// is derived from, a scalar converts). For what belongs to one instance of a component or asset
// (its registration, caches, run state, handles), so that the owner keeps the default copy
// constructor and a copy (Instantiate) takes every authored field without a second list of them.
#pragma once

#include <type_traits>

namespace engine {

namespace detail {

template <class T>
class ResetOnCopyClass : public T {
 public:
  using T::operator=;
  ResetOnCopyClass() = default;
  ResetOnCopyClass(const ResetOnCopyClass&) : T() {}
  ResetOnCopyClass& operator=(const ResetOnCopyClass&) { return *this; }
};

template <class T>
class ResetOnCopyValue {
 public:
  ResetOnCopyValue() = default;
  ResetOnCopyValue(T value) : value_(value) {}
  ResetOnCopyValue(const ResetOnCopyValue&) {}
  ResetOnCopyValue& operator=(const ResetOnCopyValue&) { return *this; }
  ResetOnCopyValue& operator=(T value) {
    value_ = value;
    return *this;
  }
  operator T&() { return value_; }
  operator const T&() const { return value_; }

 private:
  T value_{};
};

}  // namespace detail

template <class T>
using ResetOnCopy = std::conditional_t<std::is_class_v<T>, detail::ResetOnCopyClass<T>, detail::ResetOnCopyValue<T>>;

}  // namespace engine
