#include "engine/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace engine {
namespace {

bool IsFinite(const Aabb& b) {
  return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
         std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

bool InLayerRange(int layer) { return layer >= 0 && layer < 32; }

}  // namespace

Physics::Physics() {
  std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xFFFFFFFFu);
  // Room for the tens of contacts and events a run's steps have at once, so that a contact
  // beginning or ending allocates nothing in a step.
  contacts_.reserve(RESERVED_CONTACTS);
  contactIndex_.Reserve(RESERVED_CONTACTS);
  for (std::vector<ExitEvent>* list : {&exits_, &pending_, &pendingBatch_}) list->reserve(RESERVED_CONTACTS);
  for (std::vector<PairEvent>* list : {&enters_, &stays_}) list->reserve(RESERVED_CONTACTS);
}

Physics::~Physics() {
  for (Proxy& p : proxies_) {
    if (!p.collider) continue;
    p.collider->physics_ = nullptr;
    p.collider->proxy_ = -1;
  }
}

uint64_t Physics::Key(int a, int b) {
  uint32_t lo = static_cast<uint32_t>(std::min(a, b));
  uint32_t hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

// ---- layers -----------------------------------------------------------------------------------

void Physics::SetLayersCollide(int layerA, int layerB, bool collide) {
  if (!InLayerRange(layerA) || !InLayerRange(layerB)) {
    Log::Error("Physics.SetLayersCollide: layers must be 0..31, got " + std::to_string(layerA) + " and " +
               std::to_string(layerB));
    return;
  }
  const uint32_t bitB = 1u << layerB;
  const uint32_t bitA = 1u << layerA;
  if (collide) {
    layerMatrix_[layerA] |= bitB;
    layerMatrix_[layerB] |= bitA;
  } else {
    layerMatrix_[layerA] &= ~bitB;
    layerMatrix_[layerB] &= ~bitA;
  }
  for (Watch& w : watch_)
    if (w.object) w.dirty = true;
}

bool Physics::LayersCollide(int layerA, int layerB) const {
  if (!InLayerRange(layerA) || !InLayerRange(layerB)) return true;
  return (layerMatrix_[layerA] >> layerB) & 1u;
}

// ---- registration -----------------------------------------------------------------------------

void Physics::Register(Collider& c) {
  if (c.physics_ == this) return;
  if (c.physics_) c.physics_->Unregister(c);
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(proxies_.size());
    proxies_.emplace_back();
    watch_.emplace_back();
    // Every slot may come back free (a collider switched off): room for all of them, so that
    // unregistering never allocates.
    freeSlots_.reserve(proxies_.capacity());
  }
  Proxy& p = proxies_[static_cast<size_t>(slot)];
  p = Proxy{};
  p.collider = &c;
  Watch& w = watch_[static_cast<size_t>(slot)];
  w = Watch{};
  w.object = &c.gameObject();
  c.physics_ = this;
  c.proxy_ = slot;
  // Placed in the tree at once so queries see it; the next step tests it as moved.
  Refresh(slot);
}

void Physics::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  const int slot = c.proxy_;
  for (size_t i = 0; i < contacts_.size();) {
    Contact& k = contacts_[i];
    if (k.a != slot && k.b != slot) {
      ++i;
      continue;
    }
    const bool selfIsA = k.a == slot;
    const bool survivorEntered = selfIsA ? k.enteredB : k.enteredA;
    if (survivorEntered) pending_.push_back({selfIsA ? k.cb : k.ca, Ref<Collider>(&c)});
    RemoveContactAt(i);
  }
  Proxy& p = proxies_[static_cast<size_t>(slot)];
  if (p.leaf != AabbTree::NONE) tree_.Remove(p.leaf);
  p = Proxy{};
  watch_[static_cast<size_t>(slot)] = Watch{};
  freeSlots_.push_back(slot);
  c.physics_ = nullptr;
  c.proxy_ = -1;
}

void Physics::MarkChanged(Collider& c) {
  if (c.physics_ != this) return;
  watch_[static_cast<size_t>(c.proxy_)].dirty = true;
}

// ---- detection --------------------------------------------------------------------------------

void Physics::Refresh(int slot) {
  Proxy& p = proxies_[static_cast<size_t>(slot)];
  Watch& w = watch_[static_cast<size_t>(slot)];
  const Collider& c = *p.collider;
  const GameObject& g = *w.object;
  WorldShape shape = c.worldShape();
  Aabb box = shape.bounds();
  w.stamp = g.transform().changeStamp();
  w.layer = g.layer();
  w.dirty = false;
  p.layer = w.layer;
  p.trigger = c.isTrigger();
  if (!IsFinite(box)) {
    // A broken pose (NaN or infinite scale or position) would poison the tree's boxes.
    if (p.valid)
      Log::Error("Physics: collider on '" + g.name() + "' has a non-finite pose; ignored until it is finite");
    p.valid = false;
  } else {
    p.valid = true;
    p.shape = shape;
    p.box = box;
    if (p.leaf == AabbTree::NONE)
      p.leaf = tree_.Insert(box, slot);
    else
      tree_.Move(p.leaf, box);
  }
  if (!p.queued) {
    p.queued = true;
    moved_.push_back(slot);
  }
}

void Physics::Sync() {
  const size_t n = watch_.size();
  for (size_t i = 0; i < n; ++i) {
    const Watch& w = watch_[i];
    if (!w.object) continue;
    if (!w.dirty && w.object->transform().changeStamp() == w.stamp && w.object->layer() == w.layer) continue;
    Refresh(static_cast<int>(i));
  }
}

void Physics::TestPair(int a, int b) {
  const Proxy& pa = proxies_[static_cast<size_t>(a)];
  const Proxy& pb = proxies_[static_cast<size_t>(b)];
  if (!pa.valid || !pb.valid) return;
  if (!pa.trigger && !pb.trigger) return;
  // Colliders of one object never touch each other (an object does not trigger itself).
  if (watch_[static_cast<size_t>(a)].object == watch_[static_cast<size_t>(b)].object) return;
  if (!LayersCollide(pa.layer, pb.layer)) return;
  if (!pa.box.Overlaps(pb.box)) return;
  ++stats_.shapeTests;
  if (!ShapesOverlap(pa.shape, pb.shape)) return;
  const uint64_t key = Key(a, b);
  if (const size_t* slot = contactIndex_.Find(key)) {
    contacts_[*slot].seenStep = stepIndex_;
    return;
  }
  Contact k;
  k.a = std::min(a, b);
  k.b = std::max(a, b);
  k.ca = Ref<Collider>(proxies_[static_cast<size_t>(k.a)].collider);
  k.cb = Ref<Collider>(proxies_[static_cast<size_t>(k.b)].collider);
  k.serial = nextSerial_++;
  k.seenStep = stepIndex_;
  contactIndex_.Set(key, contacts_.size());
  contacts_.push_back(k);
}

namespace {

// A box as four lanes of minima and of maxima, the last lane a copy of z, for one 4-wide test.
void SplatBox(const Aabb& b, float* min, float* max) {
  min[0] = b.min.x;
  min[1] = b.min.y;
  min[2] = min[3] = b.min.z;
  max[0] = b.max.x;
  max[1] = b.max.y;
  max[2] = max[3] = b.max.z;
}

// Aabb::Overlaps of two splatted boxes (16-byte aligned): strict on every axis.
bool SplatOverlap(const float* aMin, const float* aMax, const float* bMin, const float* bMax) {
#if defined(__SSE2__)
  const __m128 below = _mm_cmplt_ps(_mm_load_ps(aMin), _mm_load_ps(bMax));
  const __m128 above = _mm_cmplt_ps(_mm_load_ps(bMin), _mm_load_ps(aMax));
  return _mm_movemask_ps(_mm_and_ps(below, above)) == 15;
#else
  return aMin[0] < bMax[0] && bMin[0] < aMax[0] && aMin[1] < bMax[1] && bMin[1] < aMax[1] && aMin[2] < bMax[2] &&
         bMin[2] < aMax[2];
#endif
}

}  // namespace

void Physics::QueryMoved() {
  // Movers near each other (the parts of one body) share one tree walk over their joint box. The
  // tree reports leaves in one fixed order whatever the box, and a leaf that overlaps a mover's box
  // overlaps the joint box too, so keeping the shared hits that overlap the mover's own box gives
  // exactly its own walk's hits in its own walk's order: pairs are tested, and new contacts made,
  // in the same order as with one walk per mover.
  groups_.clear();
  groupOf_.assign(moved_.size(), -1);
  for (size_t i = 0; i < moved_.size(); ++i) {
    const Proxy& pm = proxies_[static_cast<size_t>(moved_[i])];
    if (!pm.valid || groupSpan_ <= 0.0f) continue;
    for (size_t g = 0; g < groups_.size(); ++g) {
      const Aabb joint = Aabb::Union(groups_[g].box, pm.box);
      const Vec3 span = joint.max - joint.min;
      if (span.x <= groupSpan_ && span.y <= groupSpan_ && span.z <= groupSpan_) {
        groups_[g].box = joint;
        ++groups_[g].members;
        groupOf_[i] = static_cast<int>(g);
        break;
      }
    }
    if (groupOf_[i] < 0 && groups_.size() < MAX_GROUPS) {
      groupOf_[i] = static_cast<int>(groups_.size());
      groups_.push_back({pm.box, 1, 0, 0});
    }
  }
  groupHits_.clear();
  for (Group& g : groups_) {
    if (g.members < 2) continue;
    g.first = groupHits_.size();
    ++stats_.treeWalks;
    tree_.Query(g.box, [&](int o) {
      const Proxy& po = proxies_[static_cast<size_t>(o)];
      Hit& hit = groupHits_.emplace_back();
      SplatBox(tree_.enlargedBox(po.leaf), hit.min, hit.max);
      hit.payload = o;
      hit.moved = po.movedStep == stepIndex_;
    });
    g.count = groupHits_.size() - g.first;
  }

  for (size_t i = 0; i < moved_.size(); ++i) {
    const int m = moved_[i];
    const Proxy& pm = proxies_[static_cast<size_t>(m)];
    if (!pm.valid) continue;
    ++stats_.treeQueries;
    auto visit = [&](int o) {
      if (o == m) return;
      if (proxies_[static_cast<size_t>(o)].movedStep == stepIndex_ && o < m) return;
      TestPair(m, o);
    };
    const Group* g = groupOf_[i] >= 0 ? &groups_[static_cast<size_t>(groupOf_[i])] : nullptr;
    if (!g || g->members < 2) {
      ++stats_.treeWalks;
      tree_.Query(pm.box, visit);
      continue;
    }
    // visit's tests and the walk's own box test, cheapest first.
    alignas(16) float ownMin[4];
    alignas(16) float ownMax[4];
    SplatBox(pm.box, ownMin, ownMax);
    for (size_t h = g->first; h < g->first + g->count; ++h) {
      const Hit& hit = groupHits_[h];
      if (hit.payload == m || (hit.moved && hit.payload < m)) continue;
      if (SplatOverlap(hit.min, hit.max, ownMin, ownMax)) TestPair(m, hit.payload);
    }
  }
}

void Physics::RemoveContactAt(size_t index) {
  contactIndex_.Erase(Key(contacts_[index].a, contacts_[index].b));
  if (index + 1 != contacts_.size()) {
    contacts_[index] = contacts_.back();
    contactIndex_.Set(Key(contacts_[index].a, contacts_[index].b), index);
  }
  contacts_.pop_back();
}

const Physics::Contact* Physics::FindContact(uint64_t key, uint64_t serial) const {
  const size_t* slot = contactIndex_.Find(key);
  if (!slot) return nullptr;
  const Contact& k = contacts_[*slot];
  return k.serial == serial ? &k : nullptr;
}

void Physics::Step() {
  if (stepping_) {
    assert(!"Physics.Step called from a trigger callback");
    Log::Error("Physics.Step: called from a trigger callback; ignored");
    return;
  }
  stepping_ = true;
  ++stepIndex_;
  stats_ = PhysicsStepStats{};

  // Exits owed by colliders that left since the last step come before this step's events.
  DeliverPendingExits();

  Sync();
  // Mark every moved collider first, so a pair of two moved colliders is tested once.
  size_t live = 0;
  for (int slot : moved_) {
    Proxy& p = proxies_[static_cast<size_t>(slot)];
    if (!p.collider || !p.queued) continue;  // unregistered, or a duplicate after slot reuse
    p.queued = false;
    p.movedStep = stepIndex_;
    moved_[live++] = slot;
  }
  moved_.resize(live);
  stats_.moved = static_cast<int>(live);
  QueryMoved();

  // A contact with a moved side that was not confirmed has ended; the rest last.
  exits_.clear();
  enters_.clear();
  stays_.clear();
  for (size_t i = 0; i < contacts_.size();) {
    Contact& k = contacts_[i];
    const bool moved = proxies_[static_cast<size_t>(k.a)].movedStep == stepIndex_ ||
                       proxies_[static_cast<size_t>(k.b)].movedStep == stepIndex_;
    if (moved && k.seenStep != stepIndex_) {
      if (k.enteredA) exits_.push_back({k.ca, k.cb});
      if (k.enteredB) exits_.push_back({k.cb, k.ca});
      RemoveContactAt(i);
      continue;
    }
    PairEvent e{Key(k.a, k.b), k.serial, k.ca, k.cb};
    if (k.fresh) {
      k.fresh = false;
      enters_.push_back(e);
    } else {
      stays_.push_back(e);
    }
    ++i;
  }
  moved_.clear();

  for (const ExitEvent& e : exits_) {
    DeliverExit(e);
    DeliverPendingExits();
  }
  for (const PairEvent& e : enters_) {
    DeliverPair(Kind::Enter, e);
    DeliverPendingExits();
  }
  for (const PairEvent& e : stays_) {
    DeliverPair(Kind::Stay, e);
    DeliverPendingExits();
  }

  stats_.colliders = tree_.leafCount();
  stats_.contacts = static_cast<int>(contacts_.size());
  stepping_ = false;
}

// ---- delivery ---------------------------------------------------------------------------------

void Physics::DeliverPair(Kind kind, const PairEvent& e) {
  DeliverSide(kind, e, true);
  DeliverSide(kind, e, false);
}

void Physics::DeliverSide(Kind kind, const PairEvent& e, bool sideA) {
  const Ref<Collider>& selfRef = sideA ? e.a : e.b;
  const Ref<Collider>& otherRef = sideA ? e.b : e.a;
  const uint32_t hook = kind == Kind::Enter ? Component::HOOK_TRIGGER_ENTER : Component::HOOK_TRIGGER_STAY;
  // Every check is repeated after each call: any callback may end the contact, disable either
  // collider, deactivate or destroy either object, or add components. A component whose class
  // does not override the hook would do nothing, so it is passed over and the checks still hold.
  Collider* other = nullptr;
  GameObject* g = nullptr;
  for (size_t i = 0;; ++i) {
    if (!g) {
      const Contact* k = FindContact(e.key, e.serial);
      if (!k) return;
      if (kind == Kind::Enter && i == 0) {
        // FindContact has just found it.
        Contact& mk = contacts_[*contactIndex_.Find(e.key)];
        (sideA ? mk.enteredA : mk.enteredB) = true;
      }
      Collider* self = selfRef.Get();
      other = otherRef.Get();
      if (!self || !other || self->physics_ != this || other->physics_ != this) return;
      g = &self->gameObject();
      if (!g->activeInHierarchy()) return;
    }
    if (i >= g->componentCount()) return;
    Component& c = g->component(i);
    if (!(c.OverriddenHooks() & hook)) continue;
    ++stats_.callbacks;
    g = nullptr;
    if (kind == Kind::Enter)
      c.OnTriggerEnter(*other);
    else
      c.OnTriggerStay(*other);
  }
}

void Physics::DeliverExit(const ExitEvent& e) {
  Collider* other = nullptr;
  GameObject* g = nullptr;
  for (size_t i = 0;; ++i) {
    if (!g) {
      Collider* self = e.self.Get();
      other = e.other.Get();
      if (!self || !other || self->physics_ != this) return;
      g = &self->gameObject();
      if (!g->activeInHierarchy()) return;
    }
    if (i >= g->componentCount()) return;
    Component& c = g->component(i);
    if (!(c.OverriddenHooks() & Component::HOOK_TRIGGER_EXIT)) continue;
    ++stats_.callbacks;
    g = nullptr;
    c.OnTriggerExit(*other);
  }
}

void Physics::DeliverPendingExits() {
  // An exit callback may unregister more colliders; their exits join the queue. Every contact
  // yields at most one exit per side, so this ends.
  // The batch and the queue change places and keep their room (a pickup that hides its collider
  // owes exits every time); the batch is out of the member while callbacks run.
  std::vector<ExitEvent> batch = std::move(pendingBatch_);
  while (!pending_.empty()) {
    batch.clear();
    batch.swap(pending_);
    for (const ExitEvent& e : batch) DeliverExit(e);
  }
  batch.clear();
  pendingBatch_ = std::move(batch);
}

void Physics::DeliverExitsFrom(Collider& departed) {
  std::vector<ExitEvent> owed;
  for (size_t i = 0; i < pending_.size();) {
    if (pending_[i].other.Id() == departed.Id()) {
      owed.push_back(pending_[i]);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (const ExitEvent& e : owed) DeliverExit(e);
}

// ---- queries ----------------------------------------------------------------------------------

bool Physics::IsTouching(const Collider& a, const Collider& b) const {
  if (a.physics_ != this || b.physics_ != this) return false;
  return contactIndex_.Contains(Key(a.proxy_, b.proxy_));
}

std::vector<Collider*> Physics::OverlapShape(const WorldShape& shape, LayerMask mask, bool includeTriggers) {
  Sync();
  std::vector<Collider*> out;
  const Aabb box = shape.bounds();
  tree_.Query(box, [&](int slot) {
    const Proxy& p = proxies_[static_cast<size_t>(slot)];
    if (!p.valid || !mask.Contains(p.layer)) return;
    if (!includeTriggers && p.trigger) return;
    if (!p.box.Overlaps(box) || !ShapesOverlap(p.shape, shape)) return;
    out.push_back(p.collider);
  });
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask, bool includeTriggers) {
  return OverlapShape(WorldShape::MakeSphere(center, radius), mask, includeTriggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                           LayerMask mask, bool includeTriggers) {
  return OverlapShape(WorldShape::MakeBox(center, orientation, halfExtents), mask, includeTriggers);
}

}  // namespace engine
