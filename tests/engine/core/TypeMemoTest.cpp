// The per-type memo behind the per-frame type questions: its answer is always the computation's,
// and two types met in turn keep their answers (a loop over two types that share a slot must
// not work both out on every call).
#include <gtest/gtest.h>

#include <array>
#include <typeinfo>
#include <utility>

#include "engine/core/TypeMemo.h"

using namespace engine;

namespace {

template <int N>
struct Tag {
  virtual ~Tag() = default;
};

constexpr int TYPES = 64;

template <int... N>
std::array<const std::type_info*, sizeof...(N)> TypesOf(std::integer_sequence<int, N...>) {
  return {&typeid(Tag<N>)...};
}
const std::array<const std::type_info*, TYPES>& Types() {
  static const auto types = TypesOf(std::make_integer_sequence<int, TYPES>());
  return types;
}

}  // namespace

TEST(TypeMemoTest, AnswersAreTheComputationsWhateverTheOrder) {
  TypeMemo<int, 8> memo;  // fewer slots than types: answers are evicted and worked out again
  unsigned state = 12345;
  for (int i = 0; i < 5000; ++i) {
    state = state * 1103515245u + 12345u;
    const int k = static_cast<int>((state >> 16) % TYPES);
    EXPECT_EQ(memo.Get(*Types()[k], [k] { return k * 7 + 1; }), k * 7 + 1) << "type " << k;
  }
}

TEST(TypeMemoTest, TwoTypesMetInTurnAreWorkedOutOnceEach) {
  // Among 64 types in 32 slots some share a slot; every two must stay after its first look.
  for (int a = 0; a < TYPES; ++a) {
    for (int b = a + 1; b < TYPES; ++b) {
      TypeMemo<int> memo;
      int computed = 0;
      for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(memo.Get(*Types()[a], [&] { return ++computed, a; }), a);
        EXPECT_EQ(memo.Get(*Types()[b], [&] { return ++computed, b; }), b);
      }
      EXPECT_EQ(computed, 2) << "types " << a << " and " << b;
    }
  }
}
