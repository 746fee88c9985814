// The broad-phase tree: queries must find every leaf whose box overlaps, through any sequence of
// inserts, moves and removals, and the tree must stay balanced when boxes arrive in road order.
// The order of a query's hits decides the order of new contacts, so the tree must also grow
// exactly as the plain form of its rules below does, node for node.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "engine/physics/AabbTree.h"

using namespace engine;

namespace {

// Makes a cube from its centre and half its edge length: half 0.5 around the origin spans -0.5 to
// 0.5 on each axis.
Aabb BoxAt(Vec3 c, float half) { return {c - Vec3(half), c + Vec3(half)}; }

// The tree's rules written the plain way (every area worked out where it is used, every refit
// to the root): the faster tree must make the same choices.
class PlainTree {
 public:
  struct Node {
    Aabb box;
    int parent = -1, child1 = -1, child2 = -1, height = 0, payload = 0;
    // Testing one child is enough, because the two are set together and a node with a single child
    // is never left behind.
    bool IsLeaf() const { return child1 == -1; }
  };
  std::vector<Node> nodes;
  int root = -1;
  int freeList = -1;

  int Insert(const Aabb& box, int payload) {
    int leaf = Allocate();
    // The margin of 0.2 is written out here and in Move, and has to equal the one given to the
    // AabbTree under comparison, or the boxes would differ from the first insert.
    nodes[leaf].box = box.Expanded(0.2f);
    nodes[leaf].payload = payload;
    InsertLeaf(leaf);
    return leaf;
  }
  // RemoveLeaf frees the leaf's parent first, then the leaf goes on top of the free list, so the
  // next Allocate hands out the leaf's index.
  void Remove(int leaf) {
    RemoveLeaf(leaf);
    nodes[leaf].parent = freeList;
    nodes[leaf].height = -1;
    freeList = leaf;
  }
  // A box still inside the enlarged one changes nothing. Otherwise the leaf is taken out and put
  // back under the same index, so callers can keep the index across moves.
  void Move(int leaf, const Aabb& box) {
    if (nodes[leaf].box.Contains(box)) return;
    RemoveLeaf(leaf);
    nodes[leaf].box = box.Expanded(0.2f);
    InsertLeaf(leaf);
  }

 private:
  int Allocate() {
    if (freeList != -1) {
      int i = freeList;
      freeList = nodes[i].parent;
      // Wipes the free-list link and the height of -1, which would otherwise pass for a real
      // parent and height.
      nodes[i] = Node{};
      return i;
    }
    nodes.push_back(Node{});
    return static_cast<int>(nodes.size()) - 1;
  }
  // Walks down to the cheapest sibling, then puts a new parent above it and the leaf. If a node's
  // area 10 grows to 12, stopping costs 24 and going on inherits 4. A leaf child with union 6
  // costs 10, an inner child growing from 5 to 7 costs 6, so the walk takes the inner child.
  void InsertLeaf(int leaf) {
    if (root == -1) {
      root = leaf;
      nodes[leaf].parent = -1;
      return;
    }
    // A copy, not a reference: Allocate below may grow the vector and move the nodes.
    const Aabb leafBox = nodes[leaf].box;
    int index = root;
    while (!nodes[index].IsLeaf()) {
      const Node& n = nodes[index];
      float area = n.box.HalfArea();
      float combined = Aabb::Union(n.box, leafBox).HalfArea();
      float cost = 2.0f * combined;
      float inheritance = 2.0f * (combined - area);
      auto descendCost = [&](int child) {
        const Node& c = nodes[child];
        float grown = Aabb::Union(c.box, leafBox).HalfArea();
        return (c.IsLeaf() ? grown : grown - c.box.HalfArea()) + inheritance;
      };
      float cost1 = descendCost(n.child1);
      float cost2 = descendCost(n.child2);
      // Stops only when pairing here is strictly cheaper than both children. On equal child costs
      // the next line takes child2; the compared tree has to break ties the same way.
      if (cost < cost1 && cost < cost2) break;
      index = cost1 < cost2 ? n.child1 : n.child2;
    }
    const int sibling = index;
    const int oldParent = nodes[sibling].parent;
    // This may reallocate the vector, so from here on nodes are reached by index and no reference
    // from the walk is used.
    const int newParent = Allocate();
    nodes[newParent].parent = oldParent;
    nodes[newParent].box = Aabb::Union(leafBox, nodes[sibling].box);
    nodes[newParent].height = nodes[sibling].height + 1;
    // The sibling goes first and the new leaf second. This fixed order is part of the rules, since
    // child order is compared too.
    nodes[newParent].child1 = sibling;
    nodes[newParent].child2 = leaf;
    nodes[sibling].parent = newParent;
    nodes[leaf].parent = newParent;
    if (oldParent == -1)
      root = newParent;
    else if (nodes[oldParent].child1 == sibling)
      nodes[oldParent].child1 = newParent;
    else
      nodes[oldParent].child2 = newParent;
    Refit(newParent);
  }
  // Puts the sibling in the place of the parent and frees the parent node. The leaf's own node is
  // left alone, so that Move can insert it again and Remove can free it.
  void RemoveLeaf(int leaf) {
    if (leaf == root) {
      root = -1;
      return;
    }
    const int parent = nodes[leaf].parent;
    const int grand = nodes[parent].parent;
    const int sibling = nodes[parent].child1 == leaf ? nodes[parent].child2 : nodes[parent].child1;
    nodes[parent].parent = freeList;
    nodes[parent].height = -1;
    freeList = parent;
    // The parent was the root, so the sibling takes over with no ancestor left to refit.
    if (grand == -1) {
      root = sibling;
      nodes[sibling].parent = -1;
      return;
    }
    (nodes[grand].child1 == parent ? nodes[grand].child1 : nodes[grand].child2) = sibling;
    nodes[sibling].parent = grand;
    Refit(grand);
  }
  // Climbs to the root with no early exit. Balance comes first because it may put another node at
  // this position; height and box are then worked out for the node now standing there, and the
  // climb goes on from its parent.
  void Refit(int from) {
    for (int index = from; index != -1; index = nodes[index].parent) {
      index = Balance(index);
      Node& n = nodes[index];
      n.height = 1 + std::max(nodes[n.child1].height, nodes[n.child2].height);
      n.box = Aabb::Union(nodes[n.child1].box, nodes[n.child2].box);
    }
  }
  // Rotates the taller child up when the child heights differ by more than 1, and returns the node
  // now on top. With heights 0 and 2, the second child rises; if its own children have heights 1
  // and 0, the taller stays with it and the other moves under the old top. The old top gets height
  // 1 and the new one 2, where it would have been 3.
  int Balance(int ia) {
    if (nodes[ia].IsLeaf() || nodes[ia].height < 2) return ia;
    const int ib = nodes[ia].child1, ic = nodes[ia].child2;
    const int balance = nodes[ic].height - nodes[ib].height;
    if (balance >= -1 && balance <= 1) return ia;
    const int up = balance > 1 ? ic : ib;
    const bool upIsFirst = balance < -1;
    Node& u = nodes[up];
    // Read before child1 is overwritten below. Both exist: a child at least 2 taller than its
    // sibling has height 2 or more and cannot be a leaf.
    const int ix = u.child1, iy = u.child2;
    u.child1 = ia;
    u.parent = nodes[ia].parent;
    nodes[ia].parent = up;
    if (u.parent == -1)
      root = up;
    else
      (nodes[u.parent].child1 == ia ? nodes[u.parent].child1 : nodes[u.parent].child2) = up;
    // On equal heights the second child stays and the first moves down, another tie that both
    // trees must settle alike.
    const bool xTaller = nodes[ix].height > nodes[iy].height;
    const int stay = xTaller ? ix : iy, move = xTaller ? iy : ix;
    u.child2 = stay;
    (upIsFirst ? nodes[ia].child1 : nodes[ia].child2) = move;
    nodes[move].parent = ia;
    // The lowered node is worked out first, because the box and height of the raised one are built
    // from it.
    Node& na = nodes[ia];
    na.box = Aabb::Union(nodes[na.child1].box, nodes[na.child2].box);
    na.height = 1 + std::max(nodes[na.child1].height, nodes[na.child2].height);
    u.box = Aabb::Union(na.box, nodes[stay].box);
    u.height = 1 + std::max(na.height, nodes[stay].height);
    return up;
  }
};

// Comparing bit patterns leaves no tolerance and even tells 0.0 from -0.0, so a union worked out
// in another way shows up at once.
std::array<uint32_t, 6> Bits(const Aabb& b) {
  return {std::bit_cast<uint32_t>(b.min.x), std::bit_cast<uint32_t>(b.min.y), std::bit_cast<uint32_t>(b.min.z),
          std::bit_cast<uint32_t>(b.max.x), std::bit_cast<uint32_t>(b.max.y), std::bit_cast<uint32_t>(b.max.z)};
}

// Both trees from the root down: the same shape, child order, heights, payloads and boxes (bits).
void ExpectSameNode(const AabbTree& tree, int a, const PlainTree& plain, int b, const std::string& where) {
  ASSERT_EQ(a == AabbTree::NONE, b == -1) << where;
  if (a == AabbTree::NONE) return;
  const AabbTree::Node& x = tree.node(a);
  const PlainTree::Node& y = plain.nodes[static_cast<size_t>(b)];
  ASSERT_EQ(x.IsLeaf(), y.IsLeaf()) << where;
  ASSERT_EQ(x.height, y.height) << where;
  ASSERT_EQ(Bits(x.box), Bits(y.box)) << where;
  if (x.IsLeaf()) {
    ASSERT_EQ(x.payload, y.payload) << where;
    return;
  }
  ExpectSameNode(tree, x.child1, plain, y.child1, where + "1");
  ExpectSameNode(tree, x.child2, plain, y.child2, where + "2");
}

TEST(AabbTree, GrowsNodeForNodeAsThePlainRulesDoWithBodiesMovingAlongARoad) {
  // A road of resting boxes, a body of six parts carried along it (as the blob's are), a few
  // loose movers, and boxes arriving and leaving on the way.
  for (unsigned seed : {1u, 2u, 3u}) {
    // A fixed seed repeats the same run of boxes, so a failing seed and step can be reproduced.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> side(-3.0f, 3.0f), half(0.2f, 1.5f), jitter(-0.3f, 0.3f);
    AabbTree tree(0.2f);
    PlainTree plain;
    struct Entry {
      int leaf, plainLeaf;
      Aabb box;
    };
    std::vector<Entry> resting, body, loose;
    // Inserts one box into both trees. The payload is read back from the first tree, so that just
    // one random number is drawn and both leaves carry it.
    auto add = [&](std::vector<Entry>& into, const Aabb& b) {
      into.push_back({tree.Insert(b, static_cast<int>(rng() % 1000)), 0, b});
      into.back().plainLeaf = plain.Insert(b, tree.node(into.back().leaf).payload);
    };
    for (int i = 0; i < 60; ++i) add(resting, BoxAt({side(rng), 0.5f, i * 1.5f}, half(rng)));
    const Vec3 parts[] = {{0, 1.6f, 0},     {0, 0.8f, 0},     {-0.5f, 0.85f, 0},
                          {0.5f, 0.85f, 0}, {-0.2f, 0.2f, 0}, {0.2f, 0.2f, 0}};
    for (const Vec3& p : parts) add(body, BoxAt(p, 0.3f));
    for (int i = 0; i < 4; ++i) add(loose, BoxAt({side(rng), 1.0f, side(rng) * 10.0f + 40.0f}, 0.5f));
    Vec3 at(0.0f);
    for (int step = 0; step < 400; ++step) {
      // A part advances 0.2 per step, as much as the margin, so by its second step at the latest
      // it has left the enlarged box and is inserted again.
      at += Vec3(jitter(rng), 0.0f, 0.2f);
      for (size_t i = 0; i < body.size(); ++i) {
        body[i].box = BoxAt(at + parts[i] + Vec3(0, jitter(rng) * 0.2f, 0), 0.3f);
        tree.Move(body[i].leaf, body[i].box);
        plain.Move(body[i].plainLeaf, body[i].box);
      }
      for (Entry& e : loose) {
        const Vec3 d(jitter(rng), jitter(rng), jitter(rng));
        e.box = {e.box.min + d, e.box.max + d};
        tree.Move(e.leaf, e.box);
        plain.Move(e.plainLeaf, e.box);
      }
      // Over 400 steps this removes 58 boxes while the line for arrivals adds 80, so the 60
      // resting boxes end as 82 and the road never runs empty.
      if (step % 7 == 0 && !resting.empty()) {
        const size_t i = rng() % resting.size();
        tree.Remove(resting[i].leaf);
        plain.Remove(resting[i].plainLeaf);
        resting.erase(resting.begin() + static_cast<long>(i));
      }
      // Arrivals land 17 to 23 ahead of the body, so it keeps moving into freshly inserted leaves.
      if (step % 5 == 0) add(resting, BoxAt({side(rng), 0.5f, at.z + 20.0f + side(rng)}, half(rng)));
      ASSERT_TRUE(tree.Validate());
      ExpectSameNode(tree, tree.root(), plain, plain.root,
                     "seed " + std::to_string(seed) + " step " + std::to_string(step) + " at root");
      // A fatal assertion inside the helper leaves just the helper. Without this return, the later
      // steps would repeat the same difference.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(AabbTree, QueriesMatchABruteForceScanThroughInsertsMovesAndRemovals) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-50.0f, 50.0f), half(0.1f, 3.0f), step(-1.0f, 1.0f);
  AabbTree tree(0.2f);
  std::map<int, std::pair<int, Aabb>> live;  // payload -> (leaf, tight box)
  int nextPayload = 0;
  for (int round = 0; round < 3000; ++round) {
    int op = static_cast<int>(rng() % 10);
    // Of ten equally likely values, five insert, three move and two remove. Below ten live boxes
    // the round inserts whatever was drawn, which also keeps the modulo below from dividing by
    // zero.
    if (op < 5 || live.size() < 10) {
      Aabb b = BoxAt({pos(rng), pos(rng), pos(rng)}, half(rng));
      live[nextPayload] = {tree.Insert(b, nextPayload), b};
      ++nextPayload;
    } else if (op < 8) {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      Vec3 d(step(rng), step(rng), step(rng));
      it->second.second = {it->second.second.min + d, it->second.second.max + d};
      // The stored leaf index is not updated, so this also relies on Move keeping it valid when
      // the leaf is inserted again.
      tree.Move(it->second.first, it->second.second);
    } else {
      auto it = std::next(live.begin(), static_cast<long>(rng() % live.size()));
      tree.Remove(it->second.first);
      live.erase(it);
    }
    // The checks run in 30 of the 3000 rounds, starting with round 0, when the tree holds a single
    // leaf.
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
    // The loop above looks just at live boxes; this one catches a payload that was removed but is
    // still reported.
    for (int payload : found) EXPECT_TRUE(live.count(payload)) << "removed payload " << payload << " reported";
  }
  EXPECT_EQ(tree.leafCount(), static_cast<int>(live.size()));
}

TEST(AabbTree, StaysShallowWhenBoxesArriveInRoadOrder) {
  AabbTree tree;
  const int n = 4096;
  // Boxes come in rising z on a winding line, so each new one lies near the previous. Without
  // rebalancing, such an order would keep deepening one side.
  for (int i = 0; i < n; ++i) tree.Insert(BoxAt({std::sin(i * 0.01f) * 20.0f, 0, i * 1.0f}, 0.5f), i);
  ASSERT_TRUE(tree.Validate());
  // A balanced tree of 4096 leaves has height 12; an unbalanced chain would be thousands.
  EXPECT_LE(tree.height(), 24);
}

TEST(AabbTree, ASmallMoveStaysInsideTheEnlargedBox) {
  AabbTree tree(0.2f);
  int leaf = tree.Insert(BoxAt({0, 0, 0}, 0.5f), 1);
  // The enlarged box reaches 0.5 + 0.2 = 0.7. Moved by 0.15 the box ends at 0.65 and stays inside,
  // so Move returns false and leaves the tree as it was.
  EXPECT_FALSE(tree.Move(leaf, BoxAt({0.15f, 0, 0}, 0.5f)));
  // Measured against the original enlarged box, since the first move did not shift it: 0.25 + 0.5
  // = 0.75 passes 0.7, so the leaf is inserted again.
  EXPECT_TRUE(tree.Move(leaf, BoxAt({0.25f, 0, 0}, 0.5f)));
  EXPECT_TRUE(tree.enlargedBox(leaf).Contains(BoxAt({0.25f, 0, 0}, 0.5f)));
}

}  // namespace
