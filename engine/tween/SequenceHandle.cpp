#include "engine/tween/SequenceHandle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenManager* Manager() {
  World* w = World::CurrentOrNull();
  return w ? &w->tweens() : nullptr;
}

}  // namespace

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
  if (!(seconds >= 0.0f)) {
    Log::Error("Sequence.AppendInterval: the interval must be 0 or more seconds, got " + std::to_string(seconds));
    return *this;
  }
  r->duration += seconds;
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
  TweenManager* m = Manager();
  if (!m || !TweenManager::Lookup(*this)) {
    Log::Error("Sequence.AppendCallback: the sequence is no longer active");
    return *this;
  }
  uint32_t slot = m->NewRecord(TweenManager::Kind::Call, nullptr, 0.0f, "Sequence.AppendCallback");
  m->At(slot).call = std::move(fn);
  m->AddToSequence(*this, m->HandleOf(slot), TweenManager::Where::Append, 0, "Sequence.AppendCallback");
  if (m->At(slot).parent == TweenManager::NO_PARENT) m->KillSlot(slot);  // refused: do not call it alone
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(float atTime, std::function<void()> fn) {
  TweenManager* m = Manager();
  if (!m || !TweenManager::Lookup(*this)) {
    Log::Error("Sequence.InsertCallback: the sequence is no longer active");
    return *this;
  }
  uint32_t slot = m->NewRecord(TweenManager::Kind::Call, nullptr, 0.0f, "Sequence.InsertCallback");
  m->At(slot).call = std::move(fn);
  m->AddToSequence(*this, m->HandleOf(slot), TweenManager::Where::Insert, atTime, "Sequence.InsertCallback");
  if (m->At(slot).parent == TweenManager::NO_PARENT) m->KillSlot(slot);
  return *this;
}

}  // namespace engine
