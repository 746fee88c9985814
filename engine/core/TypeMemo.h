// TypeMemo: remembers a value worked out from an object's dynamic type, so that the per-frame
// type questions (is this component a Graphic, which component on this object is a Canvas) cost
// a table probe instead of a dynamic_cast or a type_info compare, which compares mangled names.
// Each use site keeps its own small table per thread: a type seen again (the same type_info
// object) answers from the table; a new type is worked out again and takes the first of its pair
// of slots, the type there moving to the second. Two types that share a pair therefore both stay
// (a per-frame loop over two types that shared one slot worked both out on every call). Two
// type_info objects for one type (possible across shared libraries) simply take two slots, so an
// answer is always the one the computation gives.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class Value, size_t Slots = 32>
class TypeMemo {
  static_assert((Slots & (Slots - 1)) == 0, "a power of two");

 public:
  template <class Compute>
  Value Get(const std::type_info& type, Compute&& compute) {
    const size_t pair = PairOf(&type);
    Entry& first = entries_[pair];
    if (first.type == &type) [[likely]]
      return first.value;
    Entry& second = entries_[pair + 1];
    if (second.type == &type) return second.value;
    second = first;
    first.value = compute();
    first.type = &type;
    return first.value;
  }

 private:
  struct Entry {
    const std::type_info* type = nullptr;
    Value value{};
  };
  // The first of a type's two slots, from the top bits of a multiplicative hash (type_info
  // objects lie at aligned addresses, so the low bits of the address alone would crowd a few
  // pairs).
  static size_t PairOf(const std::type_info* type) {
    static_assert(Slots >= 4 && Slots <= (size_t{1} << 32));
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> (65 - std::countr_zero(Slots))) * 2;
  }
  Entry entries_[Slots];
};

// dynamic_cast<T*>(p) for a polymorphic p (not null), answered from a per-thread table of the
// pointer offset each dynamic type gives: for one most-derived type the cast always moves the
// pointer by the same amount, or always fails.
template <class T, class From>
T* CachedCast(From* p) {
  if constexpr (std::is_base_of_v<T, From>) {
    return static_cast<T*>(p);
  } else {
    static constexpr ptrdiff_t NONE = PTRDIFF_MIN;
    static thread_local TypeMemo<ptrdiff_t> memo;
    const ptrdiff_t offset = memo.Get(typeid(*p), [p] {
      const T* t = dynamic_cast<const T*>(p);
      return t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(p) : NONE;
    });
    if (offset == NONE) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<From>*>(p)) + offset);
  }
}

}  // namespace engine
