#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

int AabbTree::Allocate() {
  if (freeList_ != NONE) {
    int i = freeList_;
    freeList_ = N(i).parent;
    N(i) = Node{};
    return i;
  }
  nodes_.push_back(Node{});
  return static_cast<int>(nodes_.size()) - 1;
}

void AabbTree::Free(int node) {
  N(node).parent = freeList_;
  N(node).height = -1;
  freeList_ = node;
}

int AabbTree::Insert(const Aabb& box, int payload) {
  int leaf = Allocate();
  N(leaf).box = box.Expanded(margin_);
  N(leaf).payload = payload;
  N(leaf).height = 0;
  InsertLeaf(leaf);
  ++leafCount_;
  return leaf;
}

void AabbTree::Remove(int leaf) {
  assert(leaf >= 0 && leaf < static_cast<int>(nodes_.size()) && N(leaf).IsLeaf() && N(leaf).height == 0);
  if (leaf < 0 || leaf >= static_cast<int>(nodes_.size()) || N(leaf).height != 0) return;
  RemoveLeaf(leaf);
  Free(leaf);
  --leafCount_;
}

bool AabbTree::Move(int leaf, const Aabb& box) {
  if (N(leaf).box.Contains(box)) return false;
  RemoveLeaf(leaf);
  N(leaf).box = box.Expanded(margin_);
  InsertLeaf(leaf);
  return true;
}

void AabbTree::InsertLeaf(int leaf) {
  if (root_ == NONE) {
    root_ = leaf;
    N(leaf).parent = NONE;
    return;
  }
  // Walk down to the sibling that grows the tree's total surface the least. The current node's
  // area and its area joined with the leaf are the ones worked out for it one level up.
  const Aabb leafBox = N(leaf).box;
  int index = root_;
  float area = N(index).box.HalfArea();
  float combined = Aabb::Union(N(index).box, leafBox).HalfArea();
  while (!N(index).IsLeaf()) {
    const Node& n = N(index);
    float cost = 2.0f * combined;                  // a new parent of this node and the leaf
    float inheritance = 2.0f * (combined - area);  // growth pushed onto every ancestor below
    const Node& c1 = N(n.child1);
    const Node& c2 = N(n.child2);
    const float grown1 = Aabb::Union(c1.box, leafBox).HalfArea();
    const float grown2 = Aabb::Union(c2.box, leafBox).HalfArea();
    const float area1 = c1.IsLeaf() ? 0.0f : c1.box.HalfArea();
    const float area2 = c2.IsLeaf() ? 0.0f : c2.box.HalfArea();
    float cost1 = (c1.IsLeaf() ? grown1 : grown1 - area1) + inheritance;
    float cost2 = (c2.IsLeaf() ? grown2 : grown2 - area2) + inheritance;
    if (cost < cost1 && cost < cost2) break;
    if (cost1 < cost2) {
      index = n.child1;
      area = area1;
      combined = grown1;
    } else {
      index = n.child2;
      area = area2;
      combined = grown2;
    }
  }
  const int sibling = index;
  const int oldParent = N(sibling).parent;
  const int newParent = Allocate();
  N(newParent).parent = oldParent;
  N(newParent).box = Aabb::Union(leafBox, N(sibling).box);
  N(newParent).height = N(sibling).height + 1;
  N(newParent).child1 = sibling;
  N(newParent).child2 = leaf;
  N(sibling).parent = newParent;
  N(leaf).parent = newParent;
  if (oldParent == NONE) {
    root_ = newParent;
  } else if (N(oldParent).child1 == sibling) {
    N(oldParent).child1 = newParent;
  } else {
    N(oldParent).child2 = newParent;
  }
  Refit(newParent, true);
}

void AabbTree::RemoveLeaf(int leaf) {
  if (leaf == root_) {
    root_ = NONE;
    return;
  }
  const int parent = N(leaf).parent;
  const int grand = N(parent).parent;
  const int sibling = N(parent).child1 == leaf ? N(parent).child2 : N(parent).child1;
  if (grand == NONE) {
    root_ = sibling;
    N(sibling).parent = NONE;
    Free(parent);
    return;
  }
  if (N(grand).child1 == parent)
    N(grand).child1 = sibling;
  else
    N(grand).child2 = sibling;
  N(sibling).parent = grand;
  Free(parent);
  Refit(grand, false);
}

void AabbTree::Refit(int from, bool fromIsNew) {
  for (int index = from; index != NONE; index = N(index).parent) {
    const int before = index;
    index = Balance(index);
    Node& n = N(index);
    const int height = 1 + std::max(N(n.child1).height, N(n.child2).height);
    const Aabb box = Aabb::Union(N(n.child1).box, N(n.child2).box);
    // A node that kept its place, height and box (bit for bit) leaves every ancestor's height
    // and box as they are; the walk may stop there unless an ancestor is due for a rotation.
    const bool unchanged = index == before && !(fromIsNew && index == from) && height == n.height &&
                           std::memcmp(&box, &n.box, sizeof box) == 0;
    n.height = height;
    n.box = box;
    if (unchanged && !RotationDueAbove(index)) return;
  }
}

bool AabbTree::RotationDueAbove(int node) const {
  for (int index = N(node).parent; index != NONE; index = N(index).parent) {
    const Node& a = N(index);
    // The test Balance makes before it rotates.
    if (a.height >= 2 && std::abs(N(a.child2).height - N(a.child1).height) > 1) return true;
  }
  return false;
}

int AabbTree::Balance(int ia) {
  Node& a = N(ia);
  if (a.IsLeaf() || a.height < 2) return ia;
  const int ib = a.child1;
  const int ic = a.child2;
  const int balance = N(ic).height - N(ib).height;

  // Lifts child `up` (whose subtree is too tall) into a's place; a becomes up's first child and
  // takes up's shorter child in the slot that `up` held.
  auto rotate = [&](int up, bool upIsFirst) {
    Node& u = N(up);
    const int ix = u.child1;
    const int iy = u.child2;
    u.child1 = ia;
    u.parent = N(ia).parent;
    N(ia).parent = up;
    if (u.parent == NONE)
      root_ = up;
    else if (N(u.parent).child1 == ia)
      N(u.parent).child1 = up;
    else
      N(u.parent).child2 = up;
    // The taller grandchild stays under `up`; the shorter one moves under a.
    const bool xTaller = N(ix).height > N(iy).height;
    const int stay = xTaller ? ix : iy;
    const int move = xTaller ? iy : ix;
    u.child2 = stay;
    if (upIsFirst)
      N(ia).child1 = move;
    else
      N(ia).child2 = move;
    N(move).parent = ia;
    Node& na = N(ia);
    na.box = Aabb::Union(N(na.child1).box, N(na.child2).box);
    na.height = 1 + std::max(N(na.child1).height, N(na.child2).height);
    u.box = Aabb::Union(na.box, N(stay).box);
    u.height = 1 + std::max(na.height, N(stay).height);
    return up;
  };

  if (balance > 1) return rotate(ic, false);
  if (balance < -1) return rotate(ib, true);
  return ia;
}

bool AabbTree::Validate() const {
  if (root_ == NONE) return leafCount_ == 0;
  if (N(root_).parent != NONE) return false;
  return ValidateNode(root_, NONE);
}

bool AabbTree::ValidateNode(int node, int parent) const {
  const Node& n = N(node);
  if (n.parent != parent) return false;
  if (n.IsLeaf()) return n.height == 0 && n.child2 == NONE;
  if (n.child2 == NONE) return false;
  const Node& c1 = N(n.child1);
  const Node& c2 = N(n.child2);
  if (n.height != 1 + std::max(c1.height, c2.height)) return false;
  if (!n.box.Contains(c1.box) || !n.box.Contains(c2.box)) return false;
  return ValidateNode(n.child1, node) && ValidateNode(n.child2, node);
}

}  // namespace engine
