#include "engine/physics/AabbTree.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {
namespace {

// The box arithmetic of insertion and refits, which every moved leaf pays for on its whole path
// to the root. Each result is bit for bit the one of Aabb::Union and Aabb::HalfArea (the same
// choices of min and max, the same products and sums in the same order), so the tree grows
// exactly as with those.
#if defined(__SSE2__)
static_assert(sizeof(Aabb) == 6 * sizeof(float) && offsetof(Aabb, max) == 3 * sizeof(float));
// A box as two overlapping loads: lo = (min.x, min.y, min.z, max.x), hi = (min.z, max.x, max.y,
// max.z); lanes 0-2 of lo and 1-3 of hi are the box.
struct Wide {
  __m128 lo, hi;
};
Wide Load(const Aabb& b) {
  const float* f = reinterpret_cast<const float*>(&b);
  return {_mm_loadu_ps(f), _mm_loadu_ps(f + 2)};
}
// Aabb::Union(a, b): glm's min(a, b) is (b < a ? b : a), which is minps(b, a); likewise for max.
Wide Join(const Wide& a, const Wide& b) { return {_mm_min_ps(b.lo, a.lo), _mm_max_ps(b.hi, a.hi)}; }
float HalfAreaOf(const Wide& w) {
  const __m128 top = _mm_shuffle_ps(w.hi, w.hi, _MM_SHUFFLE(3, 3, 2, 1));         // max.x, max.y, max.z
  const __m128 d = _mm_sub_ps(top, w.lo);                                         // dx, dy, dz
  const __m128 p = _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 0, 2, 1)));  // dx*dy, dy*dz, dz*dx
  return (_mm_cvtss_f32(p) + _mm_cvtss_f32(_mm_shuffle_ps(p, p, 1))) + _mm_cvtss_f32(_mm_shuffle_ps(p, p, 2));
}
void Store(const Wide& w, Aabb& out) {
  float* f = reinterpret_cast<float*>(&out);
  _mm_storeu_ps(f, w.lo);  // lane 3 (not the box) is overwritten next
  _mm_storeu_ps(f + 2, _mm_move_ss(w.hi, _mm_shuffle_ps(w.lo, w.lo, 2)));
}
bool SameBits(const Wide& a, const Wide& b) {
  const int lo = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a.lo), _mm_castps_si128(b.lo))));
  const int hi = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(a.hi), _mm_castps_si128(b.hi))));
  return (lo & 7) == 7 && (hi & 14) == 14;
}
#else
struct Wide {
  Aabb box;
};
Wide Load(const Aabb& b) { return {b}; }
Wide Join(const Wide& a, const Wide& b) { return {Aabb::Union(a.box, b.box)}; }
float HalfAreaOf(const Wide& w) { return w.box.HalfArea(); }
void Store(const Wide& w, Aabb& out) { out = w.box; }
bool SameBits(const Wide& a, const Wide& b) {
  auto same = [](float p, float q) { return std::bit_cast<uint32_t>(p) == std::bit_cast<uint32_t>(q); };
  const Aabb& x = a.box;
  const Aabb& y = b.box;
  return same(x.min.x, y.min.x) && same(x.min.y, y.min.y) && same(x.min.z, y.min.z) && same(x.max.x, y.max.x) &&
         same(x.max.y, y.max.y) && same(x.max.z, y.max.z);
}
#endif

}  // namespace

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
  const Wide leafBox = Load(N(leaf).box);
  int index = root_;
  const Wide rootBox = Load(N(index).box);
  float area = HalfAreaOf(rootBox);
  float combined = HalfAreaOf(Join(rootBox, leafBox));
  while (!N(index).IsLeaf()) {
    const Node& n = N(index);
    float cost = 2.0f * combined;                  // a new parent of this node and the leaf
    float inheritance = 2.0f * (combined - area);  // growth pushed onto every ancestor below
    const Node& c1 = N(n.child1);
    const Node& c2 = N(n.child2);
    const Wide box1 = Load(c1.box);
    const Wide box2 = Load(c2.box);
    const float grown1 = HalfAreaOf(Join(box1, leafBox));
    const float grown2 = HalfAreaOf(Join(box2, leafBox));
    const float area1 = c1.IsLeaf() ? 0.0f : HalfAreaOf(box1);
    const float area2 = c2.IsLeaf() ? 0.0f : HalfAreaOf(box2);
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
  N(newParent).box = Aabb::Union(N(leaf).box, N(sibling).box);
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
    const Wide box = Join(Load(N(n.child1).box), Load(N(n.child2).box));
    // A node that kept its place, height and box (bit for bit) leaves every ancestor's height
    // and box as they are; the walk may stop there unless an ancestor is due for a rotation.
    const bool unchanged =
        index == before && !(fromIsNew && index == from) && height == n.height && SameBits(box, Load(n.box));
    n.height = height;
    Store(box, n.box);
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
