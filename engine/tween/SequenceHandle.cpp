/*
 * Fills a sequence's timeline by passing each addition to TweenManager under the sequence's
 * handle; only AppendInterval edits the record itself. Each call answers the same handle, also
 * after a refusal, so a chain carries on past a failed step.
 */
#include "engine/tween/SequenceHandle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// Null when no World is current, which turns Append, Join and Insert into silent no-ops.
TweenManager* Manager() {
  World* w = World::CurrentOrNull();
  return w ? &w->tweens() : nullptr;
}

}  // namespace

// Only Insert passes a meaningful time; the 0 here and in Join just fills the parameter.
SequenceHandle& SequenceHandle::Append(TweenHandle tween) {
  if (auto* m = Manager()) m->AddToSequence(*this, tween, TweenManager::Where::Append, 0, "Sequence.Append");
  return *this;
}

SequenceHandle& SequenceHandle::Join(TweenHandle tween) {
  if (auto* m = Manager()) m->AddToSequence(*this, tween, TweenManager::Where::Join, 0, "Sequence.Join");
  return *this;
}

SequenceHandle& SequenceHandle::Insert(float atTime, TweenHandle tween) {
  if (auto* m = Manager()) m->AddToSequence(*this, tween, TweenManager::Where::Insert, atTime, "Sequence.Insert");
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  auto* r = TweenManager::Lookup(*this);
  if (!r) {
    Log::Error("Sequence.AppendInterval: the sequence is no longer active");
    return *this;
  }
  if (r->started) {
    Log::Error("Sequence.AppendInterval: the sequence has already started; its timeline is fixed");
    return *this;
  }
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(seconds >= 0.0f)) {
    Log::Error("Sequence.AppendInterval: the interval must be 0 or more seconds, got " + std::to_string(seconds));
    return *this;
  }
  // No element is stored for the gap: a 2 second timeline given 0.5 simply becomes 2.5 seconds
  // long.
  r->duration += seconds;
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  TweenManager::AddCallbackToSequence(*this, TweenManager::Where::Append, 0, std::move(fn), "Sequence.AppendCallback");
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> fn) {
  TweenManager::AddCallbackToSequence(*this, TweenManager::Where::Insert, atTime, std::move(fn),
                                      "Sequence.InsertCallback");
  return *this;
}

}  // namespace engine
