// The broad-phase tree: queries must find every leaf whose box overlaps, through any sequence of
// inserts, moves and removals, and the tree must stay balanced when boxes arrive in road order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "engine/physics/AabbTree.h"

using namespace engine;

namespace {

Aabb BoxAt(Vec3 c, float half) { return {c - Vec3(half), c + Vec3(half)}; }

TEST(AabbTree, QueriesMatchABruteForceScanThroughInsertsMovesAndRemovals) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-50.0f, 50.0f), half(0.1f, 3.0f), step(-1.0f, 1.0f);
  AabbTree tree(0.2f);
  std::map<int, std::pair<int, Aabb>> live;  // payload -> (leaf, tight box)
  int nextPayload = 0;
  for (int round = 0; round < 3000; ++round) {
    int op = static_cast<int>(rng() % 10);
    if (op < 5 || live.size() < 10) {
      Aabb b = BoxAt({pos(rng), pos(rng), pos(rng)}, half(rng));
      live[nextPayload] = {tree.Insert(b, nextPayload), b};
      ++nextPayload;
    } else if (op < 8) {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      Vec3 d(step(rng), step(rng), step(rng));
      it->second.second = {it->second.second.min + d, it->second.second.max + d};
      tree.Move(it->second.first, it->second.second);
    } else {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      tree.Remove(it->second.first);
      live.erase(it);
    }
    if (round % 100 != 0) continue;
    ASSERT_TRUE(tree.Validate()) << "round " << round;
    Aabb q = BoxAt({pos(rng), pos(rng), pos(rng)}, 8.0f);
    std::set<int> found;
    tree.Query(q, [&](int payload) { found.insert(payload); });
    for (auto& [payload, entry] : live) {
      // Every tight box that overlaps must be reported; reports beyond them come only from
      // the margin of the enlarged boxes.
      if (entry.second.Overlaps(q)) {
        EXPECT_TRUE(found.count(payload)) << "round " << round << " payload " << payload;
      }
      if (found.count(payload)) {
        EXPECT_TRUE(tree.enlargedBox(entry.first).Overlaps(q));
      }
    }
    for (int payload : found) EXPECT_TRUE(live.count(payload)) << "removed payload " << payload << " reported";
  }
  EXPECT_EQ(tree.leafCount(), static_cast<int>(live.size()));
}

TEST(AabbTree, StaysShallowWhenBoxesArriveInRoadOrder) {
  AabbTree tree;
  const int n = 4096;
  for (int i = 0; i < n; ++i) tree.Insert(BoxAt({std::sin(i * 0.01f) * 20.0f, 0, i * 1.0f}, 0.5f), i);
  ASSERT_TRUE(tree.Validate());
  // A balanced tree of 4096 leaves has height 12; an unbalanced chain would be thousands.
  EXPECT_LE(tree.height(), 24);
}

TEST(AabbTree, ASmallMoveStaysInsideTheEnlargedBox) {
  AabbTree tree(0.2f);
  int leaf = tree.Insert(BoxAt({0, 0, 0}, 0.5f), 1);
  EXPECT_FALSE(tree.Move(leaf, BoxAt({0.15f, 0, 0}, 0.5f)));
  EXPECT_TRUE(tree.Move(leaf, BoxAt({0.25f, 0, 0}, 0.5f)));
  EXPECT_TRUE(tree.enlargedBox(leaf).Contains(BoxAt({0.25f, 0, 0}, 0.5f)));
}

}  // namespace
