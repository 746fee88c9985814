/*
 * Looks up a handle's live record on every call, then edits or reads it in place; a dead handle
 * falls through as a no-op, false or 0. Setters write to the named record itself, while Kill,
 * Pause, Play and IsPlaying climb to its root, the owning sequence if there is one. Delay, loops
 * and clock are refused on a nested tween: AddToSequence has already computed its length from
 * delay and loops.
 */
#include "engine/tween/TweenHandle.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

// The timing of a tween inside a sequence is part of the sequence's timeline.
bool RefuseNested(bool nested, const char* verb) {
  if (nested) Log::Error(std::string(verb) + ": the tween belongs to a sequence, whose timeline fixes its timing");
  return nested;
}

}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (auto* r = TweenManager::Lookup(*this)) r->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  auto* r = TweenManager::Lookup(*this);
  if (!r || RefuseNested(r->parent != TweenManager::NO_PARENT, "Tween.SetDelay")) return *this;
  // Negated so that NaN, which fails every comparison, is rejected too.
  if (!(seconds >= 0.0f)) {
    Log::Error("Tween.SetDelay: the delay must be 0 or more seconds, got " + std::to_string(seconds) + "; using 0");
    seconds = 0.0f;
  }
  r->delay = seconds;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  auto* r = TweenManager::Lookup(*this);
  if (!r || RefuseNested(r->parent != TweenManager::NO_PARENT, "Tween.SetLoops")) return *this;
  // -5 becomes -1 and 3 stays 3. A stored 0 would make duration * loops zero, finishing the tween
  // on its first step.
  r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  r->loopType = type;
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool realTime) {
  auto* r = TweenManager::Lookup(*this);
  if (!r || RefuseNested(r->parent != TweenManager::NO_PARENT, "Tween.SetUpdate")) return *this;
  r->realTime = realTime;
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& target) {
  if (auto* r = TweenManager::Lookup(*this)) World::Current().tweens().SetTarget(*r, target);
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
  // On a nested tween, Goto calls this whenever the timeline crosses its end going forward, so a
  // looping sequence can repeat it.
  if (auto* r = TweenManager::Lookup(*this)) r->onComplete = std::move(fn);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
  if (auto* r = TweenManager::Lookup(*this)) r->onUpdate = std::move(fn);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  // Must precede SlotOf, which subtracts 1 unchecked: an empty handle's 0 would wrap.
  if (!TweenManager::Lookup(*this)) return;
  TweenManager& m = World::Current().tweens();
  uint32_t root = m.RootOf(m.SlotOf(*this));
  if (complete)
    m.CompleteSlot(root);
  else
    m.KillSlot(root);
}

void TweenHandle::Pause() {
  if (!TweenManager::Lookup(*this)) return;
  TweenManager& m = World::Current().tweens();
  // Update tests paused on top-level records only.
  m.At(m.RootOf(m.SlotOf(*this))).paused = true;
}

void TweenHandle::Play() {
  if (!TweenManager::Lookup(*this)) return;
  TweenManager& m = World::Current().tweens();
  m.At(m.RootOf(m.SlotOf(*this))).paused = false;
}

bool TweenHandle::IsActive() const { return TweenManager::Lookup(*this) != nullptr; }

bool TweenHandle::IsPlaying() const {
  if (!TweenManager::Lookup(*this)) return false;
  TweenManager& m = World::Current().tweens();
  return !m.At(m.RootOf(m.SlotOf(*this))).paused;
}

float TweenHandle::Duration() const {
  auto* r = TweenManager::Lookup(*this);
  // Appending a 1 s tween with 0.5 s delay to a 2 s sequence makes this 3.5.
  return r ? static_cast<float>(r->duration) : 0.0f;
}

}  // namespace engine
