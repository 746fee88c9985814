#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Frame times are floats: a play counts as over within 10 microseconds of its end, far less
// than a frame, so a tween of 1 s ends on the 60th frame of 1/60 s whatever the rounding.
constexpr double END_TOLERANCE = 1e-5;
// Position of a sequence before its first evaluation of a loop: everything lies ahead.
constexpr double NEVER = -std::numeric_limits<double>::infinity();
// A frame spanning more sequence loops than this plays only the last ones.
constexpr int64_t MAX_LOOPS_PER_STEP = 1000;
constexpr float PI = std::numbers::pi_v<float>;

// Exact end value at e == 1 (e == 0 gives a exactly anyway).
Vec4 Mix(const Vec4& a, const Vec4& b, float e) { return e == 1.0f ? b : a + (b - a) * e; }

double ClampD(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Which play (0-based) time t falls in, and how far through it, for plays of d seconds;
// once finished (or with no length) it is the end of the last play.
struct LoopPoint {
  int64_t index = 0;
  double fraction = 1.0;
};
LoopPoint LoopAt(double t, double d, int64_t loops, bool finished) {
  if (finished || d <= 0) return {std::max<int64_t>(loops, 1) - 1, 1.0};
  double plays = t / d;
  double q = std::floor(plays);
  return {static_cast<int64_t>(q), plays - q};
}

}  // namespace

TweenManager::TweenManager() { AddChunk(); }

void TweenManager::AddChunk() {
  chunks_.push_back(std::make_unique<Record[]>(CHUNK));
  // The slot lists hold at most every slot there is: with their room made here, making and
  // ending tweens allocates nothing until the records outgrow a chunk again.
  const size_t slots = chunks_.size() * CHUNK;
  active_.reserve(slots);
  free_.reserve(slots);
  pendingFree_.reserve(slots);
}
TweenManager::~TweenManager() = default;

// ---- records and handles ----

uint32_t TweenManager::NewRecord(Kind kind, const Object* target, float duration, const char* verb) {
  if (!(duration >= 0.0f)) {
    Log::Error(std::string(verb) + ": duration must be 0 or more seconds, got " + std::to_string(duration) +
               "; using 0");
    duration = 0.0f;
  }
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    if (size_ == chunks_.size() * CHUNK) AddChunk();
    slot = size_++;
  }
  Record& r = At(slot);
  uint32_t generation = r.generation;
  r = Record{};
  r.generation = generation;
  r.alive = true;
  r.kind = kind;
  r.duration = duration;
  if (kind == Kind::Sequence) {
    r.ease = Ease::Linear;
    r.prevPos = NEVER;
  }
  if (target) SetTarget(r, *target);
  active_.push_back(slot);
  return slot;
}

TweenHandle TweenManager::NewTransformTween(Kind kind, GameObject& target, const Vec4& to, float duration,
                                            const char* verb) {
  uint32_t slot = NewRecord(kind, &target, duration, verb);
  At(slot).to = to;
  return HandleOf(slot);
}

TweenManager::Record* TweenManager::Find(const TweenHandle& h) {
  if (h.slot_ == 0 || h.slot_ > size_) return nullptr;
  Record& r = At(h.slot_ - 1);
  return r.alive && r.generation == h.generation_ ? &r : nullptr;
}

TweenManager::Record* TweenManager::Lookup(const TweenHandle& h) {
  World* w = World::CurrentOrNull();
  return w ? w->tweens().Find(h) : nullptr;
}

uint32_t TweenManager::RootOf(uint32_t slot) const {
  while (At(slot).parent != NO_PARENT) slot = At(slot).parent;
  return slot;
}

void TweenManager::SetTarget(Record& r, const Object& target) {
  r.target = target.Id();
  if (dynamic_cast<const GameObject*>(&target))
    r.targetKind = TargetKind::GameObject;
  else if (dynamic_cast<const Component*>(&target))
    r.targetKind = TargetKind::Component;
  else
    r.targetKind = TargetKind::Other;
}

Object* TweenManager::Resolve(ObjectId id) const { return objects_ ? objects_->Get(id) : ResolveObject(id); }

bool TweenManager::TargetAlive(const Record& r) const {
  return r.targetKind == TargetKind::None || Resolve(r.target) != nullptr;
}

GameObject& TweenManager::TargetObject(const Record& r) const {
  // Transform tweens are made on a GameObject, and the slot is checked live before each step.
  return *static_cast<GameObject*>(Resolve(r.target));
}

CanvasGroup& TweenManager::TargetGroup(const Record& r) const {
  // Group tweens are made on a CanvasGroup, and the slot is checked live before each step.
  return *static_cast<CanvasGroup*>(Resolve(r.target));
}

bool TweenManager::BoundTo(const Record& r, ObjectId id) const {
  if (r.targetKind != TargetKind::None && r.target == id) return true;
  for (const Child& c : r.children) {
    const Record& ch = At(c.slot);
    if (ch.targetKind != TargetKind::None && ch.target == id) return true;
  }
  return false;
}

bool TweenManager::InTree(ObjectId id, TargetKind kind, const GameObject& root) const {
  Object* o = Resolve(id);
  if (!o) return false;
  const GameObject* g = nullptr;
  if (kind == TargetKind::GameObject)
    g = static_cast<const GameObject*>(o);
  else if (kind == TargetKind::Component)
    g = &static_cast<const Component*>(o)->gameObject();
  for (; g; g = g->parent())
    if (g == &root) return true;
  return false;
}

// ---- killing and completing ----

void TweenManager::KillSlot(uint32_t slot) {
  Record& r = At(slot);
  if (!r.alive) return;
  r.alive = false;
  ++r.generation;
  pendingFree_.push_back(slot);
  activeDirty_ = true;
  for (const Child& c : r.children) KillSlot(c.slot);
}

void TweenManager::Finish(uint32_t slot) {
  Record& r = At(slot);
  // Taken out first: the callbacks may reuse or kill anything, this record included.
  std::function<void()> payload = std::move(r.call);
  std::function<void()> done = std::move(r.onComplete);
  r.call = nullptr;
  r.onComplete = nullptr;
  KillSlot(slot);
  if (payload) payload();
  if (done) done();
}

void TweenManager::CompleteSlot(uint32_t slot) {
  Record& r = At(slot);
  uint32_t generation = r.generation;
  if (r.kind == Kind::Sequence) {
    int64_t last = r.loops > 0 ? r.loops - 1 : r.loopIndex;
    bool atStart = r.loopType == LoopType::Yoyo && (last & 1);
    r.started = true;
    if (!Goto(slot, atStart ? 0.0 : r.duration)) return;
  } else if (r.kind != Kind::Call) {
    if (!TargetAlive(r)) {
      KillSlot(slot);
      return;
    }
    Render(r, 0.0, true);
    if (!Alive(slot, generation)) return;
  }
  Finish(slot);
}

int TweenManager::Kill(const Object& target, bool complete) {
  ObjectId id = target.Id();
  int count = 0;
  // Completion callbacks may add tweens; those are not looked at.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = active_[i];
    const Record& r = At(slot);
    if (!r.alive || r.parent != NO_PARENT || !BoundTo(r, id)) continue;
    ++count;
    if (complete)
      CompleteSlot(slot);
    else
      KillSlot(slot);
  }
  return count;
}

void TweenManager::KillTargetTree(const GameObject& obj) {
  for (uint32_t slot : active_) {
    const Record& r = At(slot);
    if (!r.alive || r.parent != NO_PARENT) continue;
    bool hit = r.targetKind != TargetKind::None && InTree(r.target, r.targetKind, obj);
    for (size_t i = 0; !hit && i < r.children.size(); ++i) {
      const Record& ch = At(r.children[i].slot);
      hit = ch.targetKind != TargetKind::None && InTree(ch.target, ch.targetKind, obj);
    }
    if (hit) KillSlot(slot);
  }
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(std::count_if(active_.begin(), active_.end(), [&](uint32_t slot) {
    const Record& r = At(slot);
    return r.alive && r.parent == NO_PARENT;
  }));
}

void TweenManager::Collect() {
  // Release the callbacks of killed records first; their captures' destructors may still add
  // or kill tweens (indexes are re-read, and a slot is recycled only once out of active_).
  for (size_t i = 0; i < pendingFree_.size(); ++i) {
    Record& r = At(pendingFree_[i]);
    r.get = nullptr;
    r.set = nullptr;
    r.call = nullptr;
    r.onUpdate = nullptr;
    r.onComplete = nullptr;
  }
  if (activeDirty_) {
    std::erase_if(active_, [&](uint32_t slot) {
      const Record& r = At(slot);
      return !r.alive || r.parent != NO_PARENT;
    });
    activeDirty_ = false;
  }
  for (uint32_t slot : pendingFree_) {
    At(slot).children.clear();
    free_.push_back(slot);
  }
  pendingFree_.clear();
}

// ---- the frame step ----

void TweenManager::Update(float dt, float unscaledDt) {
  if (updating_) {
    Log::Error("TweenManager.Update: called from inside a tween callback; ignored");
    return;
  }
  updating_ = true;
  objects_ = &World::Current().objects();
  // Tweens made by callbacks during this update are appended and first run next frame.
  size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = active_[i];
    const Record& r = At(slot);
    if (!r.alive || r.parent != NO_PARENT || r.paused) continue;
    Advance(slot, r.realTime ? unscaledDt : dt);
  }
  updating_ = false;
  objects_ = nullptr;
  Collect();
}

void TweenManager::Advance(uint32_t slot, float dt) {
  Record& r = At(slot);
  if (!TargetAlive(r)) {
    KillSlot(slot);
    return;
  }
  if (dt <= 0.0f && r.started) return;  // nothing moves (time scale 0)
  r.elapsed += dt;
  double t = r.elapsed - r.delay;
  if (t < -END_TOLERANCE) return;
  t = std::max(t, 0.0);
  if (r.loops < 0 && r.duration <= 0) r.loops = 1;  // nothing to repeat
  bool finished = r.loops >= 0 && t >= r.duration * r.loops - END_TOLERANCE;
  uint32_t generation = r.generation;
  if (r.kind == Kind::Sequence) {
    if (!PlaySequence(slot, t, finished)) return;
  } else if (r.kind != Kind::Call) {
    Render(r, t, finished);
    if (!Alive(slot, generation)) return;
  }
  if (r.kind != Kind::Call && r.onUpdate) {
    r.onUpdate();
    if (!Alive(slot, generation)) return;
  }
  if (finished) Finish(slot);
}

void TweenManager::Render(Record& r, double t, bool finished) {
  if (!r.started) {
    Capture(r);
    r.started = true;
  }
  double d = r.duration;
  auto [k, fraction] = LoopAt(t, d, r.loops, finished);
  if (r.loopType == LoopType::Yoyo && (k & 1)) fraction = 1.0 - fraction;
  Apply(r, static_cast<float>(fraction));
}

void TweenManager::Capture(Record& r) {
  switch (r.kind) {
    case Kind::Move:
      r.from = Vec4(TargetObject(r).transform().position(), 0.0f);
      break;
    case Kind::LocalMove:
    case Kind::LocalJump:
      r.from = Vec4(TargetObject(r).transform().localPosition(), 0.0f);
      break;
    case Kind::LocalMoveAxis:
      r.from.x = TargetObject(r).transform().localPosition()[r.axis];
      break;
    case Kind::Scale:
      r.from = Vec4(TargetObject(r).transform().localScale(), 0.0f);
      break;
    case Kind::Rotate:
    case Kind::LocalRotate: {
      const Transform& tr = TargetObject(r).transform();
      Quat q = r.kind == Kind::Rotate ? tr.rotation() : tr.localRotation();
      if (r.beyond360)
        r.from = Vec4(ToEuler(q), 0.0f);
      else
        r.fromRot = q;
      break;
    }
    case Kind::Property:
      r.from = r.get();
      break;
    case Kind::Alpha:
      r.from.x = r.get().w;
      break;
    case Kind::GroupAlpha:
      r.from = Vec4(TargetGroup(r).alpha(), 0.0f, 0.0f, 0.0f);
      break;
    case Kind::Value:
    case Kind::Call:
    case Kind::Sequence:
      break;
  }
}

void TweenManager::Apply(Record& r, float fraction) {
  float e = EvaluateEase(r.ease, fraction);
  switch (r.kind) {
    case Kind::Move:
      TargetObject(r).transform().SetPosition(Vec3(Mix(r.from, r.to, e)));
      break;
    case Kind::LocalMove:
      TargetObject(r).transform().SetLocalPosition(Vec3(Mix(r.from, r.to, e)));
      break;
    case Kind::LocalMoveAxis: {
      Transform& tr = TargetObject(r).transform();
      Vec3 p = tr.localPosition();
      p[r.axis] = Mix(r.from, r.to, e).x;
      tr.SetLocalPosition(p);
      break;
    }
    case Kind::Scale:
      TargetObject(r).transform().SetLocalScale(Vec3(Mix(r.from, r.to, e)));
      break;
    case Kind::Rotate:
    case Kind::LocalRotate: {
      Quat q = r.beyond360 ? Euler(Vec3(Mix(r.from, r.to, e)))
                           : (e == 1.0f ? r.toRot : SlerpUnclamped(r.fromRot, r.toRot, e));
      Transform& tr = TargetObject(r).transform();
      if (r.kind == Kind::Rotate)
        tr.SetRotation(q);
      else
        tr.SetLocalRotation(q);
      break;
    }
    case Kind::LocalJump: {
      Vec3 p(Mix(r.from, r.to, e));
      // Hops evenly spaced in time, each a sine arch from the travelled line up to jumpPower.
      if (fraction < 1.0f) p.y += r.jumpPower * std::abs(std::sin(PI * static_cast<float>(r.numJumps) * fraction));
      TargetObject(r).transform().SetLocalPosition(p);
      break;
    }
    case Kind::Property:
    case Kind::Value:
      r.set(Mix(r.from, r.to, e));
      break;
    case Kind::Alpha: {
      Vec4 c = r.get();
      c.w = Mix(r.from, r.to, e).x;
      r.set(c);
      break;
    }
    case Kind::GroupAlpha:
      TargetGroup(r).SetAlpha(Mix(r.from, r.to, e).x);
      break;
    case Kind::Call:
    case Kind::Sequence:
      break;
  }
}

// ---- sequences ----

void TweenManager::AddToSequence(const SequenceHandle& seq, const TweenHandle& tween, Where where, double atTime,
                                 const char* verb) {
  Record* s = Find(seq);
  if (!s || s->kind != Kind::Sequence) {
    Log::Error(std::string(verb) + ": the sequence is no longer active");
    return;
  }
  if (s->started) {
    Log::Error(std::string(verb) + ": the sequence has already started; its timeline is fixed");
    return;
  }
  Record* c = Find(tween);
  const char* refusal = nullptr;
  if (!c)
    refusal = "the tween is no longer active";
  else if (c == s)
    refusal = "a sequence cannot contain itself";
  else if (c->kind == Kind::Sequence)
    refusal = "a sequence cannot be nested in another sequence";
  else if (c->parent != NO_PARENT)
    refusal = "the tween already belongs to a sequence";
  else if (c->started || c->elapsed > 0)
    refusal = "the tween has already started playing";
  else if (c->loops < 0)
    refusal = "a tween that loops forever cannot be part of a sequence";
  if (refusal) {
    Log::Error(std::string(verb) + ": " + refusal);
    return;
  }
  if (where == Where::Insert && !(atTime >= 0)) {
    Log::Error(std::string(verb) + ": the time must be 0 or more seconds, got " + std::to_string(atTime) + "; using 0");
    atTime = 0;
  }
  uint32_t seqSlot = SlotOf(seq);
  double start = where == Where::Append ? s->duration : where == Where::Join ? s->lastStart : atTime;
  double length = c->delay + c->duration * c->loops;
  c->parent = seqSlot;
  activeDirty_ = true;  // no longer a top-level entry
  // Kept sorted by start; equal starts stay in the order they were added.
  auto at = std::upper_bound(s->children.begin(), s->children.end(), start,
                             [](double v, const Child& ch) { return v < ch.start; });
  s->children.insert(at, Child{SlotOf(tween), start, length});
  s->lastStart = start;
  s->duration = std::max(s->duration, start + length);
}

void TweenManager::AddCallbackToSequence(const SequenceHandle& seq, Where where, double atTime,
                                         std::function<void()> fn, const char* verb) {
  if (!Lookup(seq)) {
    Log::Error(std::string(verb) + ": the sequence is no longer active");
    return;
  }
  TweenManager& m = World::Current().tweens();
  uint32_t slot = m.NewRecord(Kind::Call, nullptr, 0.0f, verb);
  m.At(slot).call = std::move(fn);
  m.AddToSequence(seq, m.HandleOf(slot), where, atTime, verb);
  if (m.At(slot).parent == NO_PARENT) m.KillSlot(slot);  // refused
}

bool TweenManager::PlaySequence(uint32_t slot, double t, bool finished) {
  Record& s = At(slot);
  double d = s.duration;
  s.started = true;
  auto [k, fraction] = LoopAt(t, d, s.loops, finished);
  bool yoyo = s.loopType == LoopType::Yoyo;
  if (k - s.loopIndex > MAX_LOOPS_PER_STEP) s.loopIndex = k - MAX_LOOPS_PER_STEP;
  // Close every loop ended since the last step: play to its end, then (restart) rewind
  // silently to the start, so each loop begins from the first child's start values.
  while (s.loopIndex < k) {
    bool backward = yoyo && (s.loopIndex & 1);
    if (!Goto(slot, backward ? 0.0 : d)) return false;
    if (!yoyo) {
      if (!Goto(slot, 0.0)) return false;
      s.prevPos = NEVER;
    }
    ++s.loopIndex;
  }
  if (yoyo && (k & 1)) fraction = 1.0 - fraction;
  double pos = ClampD(d * EvaluateEase(s.ease, static_cast<float>(fraction)), 0.0, d);
  return Goto(slot, pos);
}

bool TweenManager::Goto(uint32_t slot, double pos) {
  Record& s = At(slot);
  uint32_t generation = s.generation;
  double prev = s.prevPos;
  size_t n = s.children.size();
  if (pos >= prev) {
    // Forward: children in start order; a child passed entirely in one step still lands on its
    // end; callbacks and completions fire when their time is crossed.
    for (size_t i = 0; i < n; ++i) {
      Child c = s.children[i];
      double end = c.start + c.length;
      bool endCrossed = prev < end && end <= pos;
      Record& ch = At(c.slot);
      if (ch.kind != Kind::Call) {
        double lp = ClampD(prev - c.start, 0.0, c.length);
        double ln = ClampD(pos - c.start, 0.0, c.length);
        if ((ln != lp || (c.length == 0 && endCrossed)) && !EvaluateChild(slot, generation, c.slot, ln)) return false;
      } else if (endCrossed && ch.call) {
        ch.call();
        if (!Alive(slot, generation)) return false;
      }
      if (endCrossed && ch.onComplete) {
        ch.onComplete();
        if (!Alive(slot, generation)) return false;
      }
    }
  } else {
    // Backward (a yoyo, an ease swinging back, a rewind): children in reverse start order so
    // that the earliest one's values are the last written; nothing fires.
    for (size_t i = n; i-- > 0;) {
      Child c = s.children[i];
      if (At(c.slot).kind == Kind::Call) continue;
      double lp = ClampD(prev - c.start, 0.0, c.length);
      double ln = ClampD(pos - c.start, 0.0, c.length);
      if (ln != lp && !EvaluateChild(slot, generation, c.slot, ln)) return false;
    }
  }
  s.prevPos = pos;
  return true;
}

bool TweenManager::EvaluateChild(uint32_t seqSlot, uint32_t seqGeneration, uint32_t childSlot, double localTime) {
  Record& ch = At(childSlot);
  // A sequence lives as long as the targets of its children.
  if (!TargetAlive(ch)) {
    KillSlot(seqSlot);
    return false;
  }
  double t = localTime - ch.delay;
  if (t < 0) {
    if (!ch.started) return true;  // still waiting, nothing read or written yet
    t = 0;
  }
  bool finished = t >= ch.duration * ch.loops - 1e-9;
  Render(ch, t, finished);
  if (!Alive(seqSlot, seqGeneration)) return false;
  if (ch.onUpdate) {
    ch.onUpdate();
    if (!Alive(seqSlot, seqGeneration)) return false;
  }
  return true;
}

}  // namespace engine
