#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

#include "engine/physics/ContactIndex.h"

namespace {

// Keys arrive in any order, slots are re-pointed when a contact moves in the list, and erasing
// one key must leave every other key findable with its own slot.
TEST(ContactIndex, FindsEveryKeyWithItsLatestSlotAfterInsertsUpdatesAndErases) {
  engine::ContactIndex index;
  const uint64_t keys[] = {42, 7, 1ull << 40, 0, 19, 8};
  for (size_t i = 0; i < std::size(keys); ++i) index.Set(keys[i], i);
  index.Set(7, 100);  // an existing key keeps one entry
  index.Erase(19);
  index.Erase(12345);  // absent: nothing happens
  EXPECT_EQ(index.size(), 5u);

  struct Case {
    uint64_t key;
    bool present;
    size_t slot;
  };
  for (Case c : {Case{42, true, 0}, Case{7, true, 100}, Case{1ull << 40, true, 2}, Case{0, true, 3}, Case{19, false, 0},
                 Case{8, true, 5}, Case{9, false, 0}}) {
    const size_t* slot = index.Find(c.key);
    ASSERT_EQ(slot != nullptr, c.present) << c.key;
    EXPECT_EQ(index.Contains(c.key), c.present) << c.key;
    if (slot) {
      EXPECT_EQ(*slot, c.slot) << c.key;
    }
  }
}

}  // namespace
