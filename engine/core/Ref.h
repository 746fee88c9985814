// Ref<T>: a non-owning handle to an Object that reads as none once its target is destroyed.
// It stores the target's id and looks it up in the current World's object table on every use.
#pragma once

#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

Object* ResolveObject(ObjectId id);
namespace internal {
struct RefAccess;
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
  Ref(T& target) : id_(static_cast<const Object&>(target).Id()) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The target, or nullptr when it is none or destroyed.
  T* Get() const {
    Object* o = ResolveObject(id_);
    if constexpr (std::is_base_of_v<Object, T>) {
      // The id was taken from a T (or checked to be one by the loader), and a live slot with
      // the same generation is still that object.
      return static_cast<T*>(o);
    } else {
      return o ? dynamic_cast<T*>(o) : nullptr;
    }
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

  ObjectId Id() const { return id_; }
  void Reset() { id_ = {}; }

 private:
  friend struct internal::RefAccess;  // the reflection visitors load and copy the id
  ObjectId id_;
};

}  // namespace engine
