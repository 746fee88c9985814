// SequenceHandle: the handle of a sequence, a tween whose play is a timeline of other tweens,
// intervals and callbacks. Tweens added to it are owned by the sequence from then on (they no
// longer run by themselves, and die with it). The timeline is fixed once the sequence starts
// playing; a sequence's own ease reshapes its time, then its children are evaluated there.
#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;

  // Adds tween at the current end of the timeline (its delay and loops included).
  SequenceHandle& Append(TweenHandle tween);
  // Adds tween at the same start time as the element added last.
  SequenceHandle& Join(TweenHandle tween);
  // Adds tween starting atTime seconds into the sequence.
  SequenceHandle& Insert(float atTime, TweenHandle tween);
  // Lengthens the timeline by seconds of nothing.
  SequenceHandle& AppendInterval(float seconds);
  // Calls fn when the timeline passes its current end (every loop).
  SequenceHandle& AppendCallback(std::function<void()> fn);
  SequenceHandle& InsertCallback(float atTime, std::function<void()> fn);

  // The tween setters, returning the sequence handle.
  SequenceHandle& SetEase(Ease ease) {
    TweenHandle::SetEase(ease);
    return *this;
  }
  SequenceHandle& SetDelay(float seconds) {
    TweenHandle::SetDelay(seconds);
    return *this;
  }
  SequenceHandle& SetLoops(int loops, LoopType type = LoopType::Restart) {
    TweenHandle::SetLoops(loops, type);
    return *this;
  }
  SequenceHandle& SetUpdate(bool realTime) {
    TweenHandle::SetUpdate(realTime);
    return *this;
  }
  SequenceHandle& SetTarget(const Object& target) {
    TweenHandle::SetTarget(target);
    return *this;
  }
  SequenceHandle& OnComplete(std::function<void()> fn) {
    TweenHandle::OnComplete(std::move(fn));
    return *this;
  }
  SequenceHandle& OnUpdate(std::function<void()> fn) {
    TweenHandle::OnUpdate(std::move(fn));
    return *this;
  }

 private:
  friend class TweenManager;
  SequenceHandle(uint32_t slot, uint32_t generation) : TweenHandle(slot, generation) {}
};

}  // namespace engine
