// Physics: trigger detection for the World's colliders (no dynamics). The World owns it and calls
// Step() once per fixed step, after FixedUpdate. Colliders register while enabled on an active
// object; only colliders that moved (transform stamp, shape version, layer) are re-tested against
// a bounding-volume tree of cached shapes, so colliders that never move cost one check a step.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/physics/AabbTree.h"
#include "engine/physics/ContactIndex.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Collider;
class Component;
class GameObject;

// What the last Step did (tests and benchmarks check the work stays local).
struct PhysicsStepStats {
  int colliders = 0;    // registered
  int moved = 0;        // re-tested against the tree
  int treeQueries = 0;  // broad-phase queries (one per moved collider)
  int treeWalks = 0;    // walks of the tree they took (movers near each other share one)
  int shapeTests = 0;   // exact overlap tests
  int contacts = 0;     // overlapping pairs after the step
  int callbacks = 0;    // OnTrigger* calls made (to components whose class overrides the hook)
};

// A contact is a pair of registered colliders on different objects, at least one a trigger, on
// layers that collide, whose shapes overlap strictly (touching is not overlap). Its first step
// sends OnTriggerEnter, every later step OnTriggerStay, the step it ends OnTriggerExit, to every
// component of each side's object (enabled or not) whose class overrides the hook, naming the
// other side's collider. Pairs of
// two unmoved colliders keep their state. When one side is disabled, deactivated or destroyed,
// only the side still registered hears OnTriggerExit. A step gathers its events first and then
// delivers them, re-checking both sides before every call: callbacks may disable, destroy or
// add colliders.
class Physics {
 public:
  static constexpr LayerMask ALL_LAYERS{0xFFFFFFFFu};

  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Finds overlapping pairs and sends trigger enter / stay / exit.
  void Step();

  // Layer collision matrix, symmetric; every pair of layers collides until told otherwise.
  // Layers outside 0..31 collide with every layer. A change re-tests every collider next step.
  void SetLayersCollide(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  // Registered colliders overlapping a world-space sphere or oriented box (half extents in world
  // units), on a layer of mask; triggers included unless includeTriggers is false. Uses the
  // current poses. The pointers are valid until colliders are next destroyed.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = ALL_LAYERS,
                                       bool includeTriggers = true);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                    const Quat& orientation = QuatIdentity(), LayerMask mask = ALL_LAYERS,
                                    bool includeTriggers = true);

  // True while a and b are in contact (as of the last step).
  bool IsTouching(const Collider& a, const Collider& b) const;
  int colliderCount() const { return tree_.leafCount(); }
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  const PhysicsStepStats& lastStep() const { return stats_; }
  // Moved colliders whose joint box spans at most this many units on every axis share one walk
  // of the tree (the parts of one body); 0 walks it once for each. Either finds the same pairs in
  // the same order (tests compare the two).
  void SetSharedWalkSpan(float units) { groupSpan_ = units; }

 private:
  // For Collider alone: registration while enabled and active, shape changes, and the exits owed
  // to the other sides of a collider that is being destroyed.
  friend class Collider;
  void Register(Collider& c);
  void Unregister(Collider& c);
  void MarkChanged(Collider& c);
  void DeliverExitsFrom(Collider& departed);

  // What the per-step scan reads for every collider, kept small and contiguous.
  struct Watch {
    const GameObject* object = nullptr;  // null: free slot
    uint64_t stamp = 0;                  // transform change stamp last seen
    int layer = 0;
    bool dirty = false;  // shape or trigger flag changed, or newly registered
  };
  struct Proxy {
    Collider* collider = nullptr;
    int leaf = AabbTree::NONE;
    uint32_t movedStep = 0;  // step in which it was last re-tested
    bool queued = false;     // in moved_, waiting for the next step
    bool trigger = false;
    bool valid = true;  // false while its pose is not finite
    int layer = 0;
    WorldShape shape;
    Aabb box;
  };
  struct Contact {
    int a = 0;  // proxy slots, a < b
    int b = 0;
    Ref<Collider> ca;
    Ref<Collider> cb;
    uint64_t serial = 0;
    uint32_t seenStep = 0;
    bool fresh = true;  // no enter gathered yet
    bool enteredA = false;
    bool enteredB = false;
  };
  enum class Kind { Enter, Stay };
  struct PairEvent {
    uint64_t key;
    uint64_t serial;
    Ref<Collider> a;
    Ref<Collider> b;
  };
  struct ExitEvent {
    Ref<Collider> self;
    Ref<Collider> other;
  };

  static uint64_t Key(int a, int b);
  // Brings every changed collider's cached shape and tree leaf up to date and queues it.
  void Sync();
  void Refresh(int slot);
  // Tests every moved collider against the tree (the pairs and their order of one walk each).
  void QueryMoved();
  void TestPair(int a, int b);
  void RemoveContactAt(size_t index);
  const Contact* FindContact(uint64_t key, uint64_t serial) const;
  std::vector<Collider*> OverlapShape(const WorldShape& shape, LayerMask mask, bool includeTriggers);

  void DeliverPair(Kind kind, const PairEvent& e);
  void DeliverSide(Kind kind, const PairEvent& e, bool sideA);
  void DeliverExit(const ExitEvent& e);
  void DeliverPendingExits();

  std::vector<Watch> watch_;
  std::vector<Proxy> proxies_;
  std::vector<int> freeSlots_;
  std::vector<int> moved_;
  AabbTree tree_;

  // Movers whose joint box spans at most groupSpan_ units on every axis share one tree walk.
  float groupSpan_ = 4.0f;
  static constexpr size_t MAX_GROUPS = 8;
  struct Group {
    Aabb box;
    int members = 0;
    size_t first = 0;  // its walk's hits in groupHits_
    size_t count = 0;
  };
  std::vector<Group> groups_;
  std::vector<int> groupOf_;  // per moved_ entry: its group, or -1
  struct Hit {
    // The leaf's enlarged box, splatted for one 4-wide test (Physics.cpp).
    alignas(16) float min[4];
    alignas(16) float max[4];
    int payload;
    bool moved;  // its collider moved this step
  };
  std::vector<Hit> groupHits_;  // in the tree's order

  static constexpr size_t RESERVED_CONTACTS = 64;
  std::vector<Contact> contacts_;
  ContactIndex contactIndex_;
  uint64_t nextSerial_ = 1;
  uint32_t stepIndex_ = 0;
  bool stepping_ = false;

  // Gathered per step, then delivered.
  std::vector<ExitEvent> exits_;
  std::vector<PairEvent> enters_;
  std::vector<PairEvent> stays_;
  // Exits owed by unregistrations, delivered after the current event or at the next step.
  std::vector<ExitEvent> pending_;
  std::vector<ExitEvent> pendingBatch_;  // the batch last delivered, kept for its room

  uint32_t layerMatrix_[32];  // bit b of row a: layers a and b collide
  PhysicsStepStats stats_;
};

}  // namespace engine
