// TweenManager: owns the World's tweens, sequences and delayed calls and advances them once per
// frame (after the timed tasks): game-time ones by the scaled frame time, real-time ones by the
// unscaled one. A tween bound to a target dies silently with it (checked before every step, and
// eagerly when the World destroys the target). Records live in stable chunks and are reused;
// a killed record is recycled only after the frame's update, so callbacks may create and kill
// tweens (the running one included) at any time. No allocation per update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class GameObject;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween: game-time ones by dt, real-time ones by unscaledDt (seconds).
  void Update(float dt, float unscaledDt);
  // Kills the tweens bound to target (own target, or the target of a sequence's child).
  int Kill(const Object& target, bool complete = false);
  // Kills, silently, the tweens whose target is obj or one of its components or descendants.
  void KillTargetTree(const GameObject& obj);
  // Live tweens, sequences and delayed calls (a sequence counts once with its children).
  size_t ActiveCount() const;

 private:
  friend class Tween;
  friend class TweenHandle;
  friend class SequenceHandle;

  enum class Kind : uint8_t {
    Move,
    LocalMove,
    LocalMoveAxis,
    Scale,
    Rotate,
    LocalRotate,
    LocalJump,
    Property,    // get/set carried as Vec4: float in x, Vec3 in xyz, colour in xyzw
    Alpha,       // only the w of a colour property
    GroupAlpha,  // a CanvasGroup's alpha, read and written directly, in x (no accessors kept)
    Value,       // from/to given, set receives the value
    Call,        // a delayed call or a sequence callback
    Sequence,
  };
  enum class TargetKind : uint8_t { None, GameObject, Component, Other };
  enum class Where : uint8_t { Append, Join, Insert };

  static constexpr uint32_t NO_PARENT = UINT32_MAX;

  struct Child {
    uint32_t slot;
    double start;   // seconds into the sequence
    double length;  // delay + duration x loops
  };

  struct Record {
    uint32_t generation = 1;
    bool alive = false;
    bool started = false;  // start values read (a sequence: first step taken)
    bool paused = false;
    bool realTime = false;
    Kind kind = Kind::Call;
    Ease ease = DEFAULT_EASE;
    LoopType loopType = LoopType::Restart;
    bool beyond360 = false;
    TargetKind targetKind = TargetKind::None;
    uint8_t axis = 0;
    int numJumps = 1;
    int loops = 1;                // < 0: forever
    int64_t loopIndex = 0;        // sequences: loops whose end has been processed
    uint32_t parent = NO_PARENT;  // the sequence this record belongs to
    ObjectId target;
    double duration = 0;  // seconds of one play (a sequence: its length, kept exact for its end)
    float delay = 0;
    float jumpPower = 0;
    double elapsed = 0;  // seconds advanced, delay included (top level only)
    Vec4 from{0.0f}, to{0.0f};
    Quat fromRot{1, 0, 0, 0}, toRot{1, 0, 0, 0};
    double prevPos = 0;    // sequences: position of the previous evaluation
    double lastStart = 0;  // sequences: start of the element added last
    std::vector<Child> children;
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    std::function<void()> call;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
  };

  // Creation (used by Tween): a live top-level record, first advanced by the next update.
  uint32_t NewRecord(Kind kind, const Object* target, float duration, const char* verb);
  TweenHandle NewTransformTween(Kind kind, GameObject& target, const Vec4& to, float duration, const char* verb);
  // The live record of h in the current World, or nullptr (handles resolve through this).
  static Record* Lookup(const TweenHandle& h);
  Record& At(uint32_t slot) { return chunks_[slot / CHUNK][slot % CHUNK]; }
  const Record& At(uint32_t slot) const { return chunks_[slot / CHUNK][slot % CHUNK]; }
  TweenHandle HandleOf(uint32_t slot) const { return TweenHandle(slot + 1, At(slot).generation); }
  SequenceHandle SequenceOf(uint32_t slot) const { return SequenceHandle(slot + 1, At(slot).generation); }
  // The live record a handle names, or nullptr.
  Record* Find(const TweenHandle& h);
  uint32_t SlotOf(const TweenHandle& h) const { return h.slot_ - 1; }
  // The top-level record of slot (itself, or its sequence).
  uint32_t RootOf(uint32_t slot) const;
  bool Alive(uint32_t slot, uint32_t generation) const {
    const Record& r = At(slot);
    return r.alive && r.generation == generation;
  }
  void SetTarget(Record& r, const Object& target);
  void AddToSequence(const SequenceHandle& seq, const TweenHandle& tween, Where where, double atTime, const char* verb);
  // Adds a callback to seq in the current World; one the sequence refuses is dropped, never run
  // on its own.
  static void AddCallbackToSequence(const SequenceHandle& seq, Where where, double atTime, std::function<void()> fn,
                                    const char* verb);
  // Kills slot (and its children): the handle reads dead at once, the slot is recycled later.
  void KillSlot(uint32_t slot);
  // Jumps a top-level record to its end, calls its completion and kills it.
  void CompleteSlot(uint32_t slot);
  // Kills a top-level record, then runs its payload and OnComplete.
  void Finish(uint32_t slot);

  void Advance(uint32_t slot, float dt);
  // Evaluates a tween at t seconds after its delay; finished: at its exact end.
  void Render(Record& r, double t, bool finished);
  void Capture(Record& r);
  void Apply(Record& r, float fraction);
  // Advances a sequence to t seconds after its delay; false when it died meanwhile.
  bool PlaySequence(uint32_t slot, double t, bool finished);
  // Moves a sequence's timeline to pos (eased seconds); false when it died meanwhile.
  bool Goto(uint32_t slot, double pos);
  bool EvaluateChild(uint32_t seqSlot, uint32_t seqGeneration, uint32_t childSlot, double localTime);
  Object* Resolve(ObjectId id) const;
  bool TargetAlive(const Record& r) const;
  bool BoundTo(const Record& r, ObjectId id) const;
  bool InTree(ObjectId id, TargetKind kind, const GameObject& root) const;
  GameObject& TargetObject(const Record& r) const;
  CanvasGroup& TargetGroup(const Record& r) const;
  void Collect();
  // One more chunk of records (the first at construction), and room in the slot lists for them.
  void AddChunk();

  // Records in fixed chunks: addresses stay put while callbacks add records during a step, and
  // neighbouring records share memory.
  static constexpr uint32_t CHUNK = 64;
  std::vector<std::unique_ptr<Record[]>> chunks_;
  uint32_t size_ = 0;
  std::vector<uint32_t> active_;       // top-level slots in creation order
  std::vector<uint32_t> free_;         // recycled slots
  std::vector<uint32_t> pendingFree_;  // killed slots, recycled after the update
  bool updating_ = false;
  bool activeDirty_ = false;              // active_ holds dead or nested entries
  const ObjectTable* objects_ = nullptr;  // the World's table, while updating
};

}  // namespace engine
