// AabbTree: a balanced bounding-volume tree over world-space boxes, the broad phase of physics.
// Each leaf holds a box enlarged by a margin and an int payload (a physics proxy index), so a
// collider that moves a little stays in its leaf. The tree owns only its nodes; physics inserts,
// moves and removes leaves. Queries visit O(log n) nodes around the asked box.
#pragma once

#include <array>
#include <cassert>
#include <vector>

#include "engine/physics/WorldShape.h"

namespace engine {

class AabbTree {
 public:
  static constexpr int NONE = -1;

  struct Node {
    Aabb box;
    int parent = NONE;  // next free node while on the free list
    int child1 = NONE;
    int child2 = NONE;
    int height = 0;  // leaf 0; -1 while free
    int payload = 0;
    bool IsLeaf() const { return child1 == NONE; }
  };

  explicit AabbTree(float margin = 0.2f) : margin_(margin) {}

  // Adds a leaf for box (world space); answers the leaf id.
  int Insert(const Aabb& box, int payload);
  void Remove(int leaf);
  // Re-inserts the leaf when box has left its enlarged box; answers true if it did.
  bool Move(int leaf, const Aabb& box);

  // Calls fn(payload) for every leaf whose enlarged box overlaps box (strictly).
  template <class Fn>
  void Query(const Aabb& box, Fn&& fn) const {
    if (root_ == NONE) return;
    // Height is kept near 1.44 log2(n) by the rotations, so a fixed stack is ample.
    std::array<int, 128> stack;
    int top = 0;
    stack[top++] = root_;
    while (top > 0) {
      const Node& n = nodes_[static_cast<size_t>(stack[--top])];
      if (!n.box.Overlaps(box)) continue;
      if (n.IsLeaf()) {
        fn(n.payload);
      } else {
        assert(top + 2 <= static_cast<int>(stack.size()));
        if (top + 2 > static_cast<int>(stack.size())) return;
        stack[top++] = n.child1;
        stack[top++] = n.child2;
      }
    }
  }

  // The tree's shape, read-only (tests compare trees node for node).
  int root() const { return root_; }
  const Node& node(int i) const { return nodes_[static_cast<size_t>(i)]; }

  const Aabb& enlargedBox(int leaf) const { return nodes_[static_cast<size_t>(leaf)].box; }
  int height() const { return root_ == NONE ? 0 : nodes_[static_cast<size_t>(root_)].height; }
  int leafCount() const { return leafCount_; }
  // Checks the parent links, heights and enclosing boxes of the whole tree (tests).
  bool Validate() const;

 private:
  int Allocate();
  void Free(int node);
  void InsertLeaf(int leaf);
  void RemoveLeaf(int leaf);
  // Rotates the subtree at a up when its children's heights differ by more than one;
  // answers the node now at a's place.
  int Balance(int a);
  // Recomputes heights and boxes from `from` up, balancing each node on the way; stops early
  // where nothing above can change. fromIsNew: `from` was just created, so its parent has never
  // seen its box.
  void Refit(int from, bool fromIsNew);
  bool RotationDueAbove(int node) const;
  bool ValidateNode(int node, int parent) const;

  Node& N(int i) { return nodes_[static_cast<size_t>(i)]; }
  const Node& N(int i) const { return nodes_[static_cast<size_t>(i)]; }

  std::vector<Node> nodes_;
  int root_ = NONE;
  int freeList_ = NONE;
  int leafCount_ = 0;
  float margin_;
};

}  // namespace engine
