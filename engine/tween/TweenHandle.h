// TweenHandle: a small value that names one running tween, sequence or delayed call of the
// current World's TweenManager. It owns nothing: the manager owns the tween, and the handle
// reads as dead (IsActive() false, every call a no-op) once the tween has completed or been
// killed, or its target destroyed. Setters return the handle so that they chain.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Reflect.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class TweenManager;

// What a tween does at the end of each play when it loops: start again from its start value,
// or run back to it.
enum class LoopType { Restart, Yoyo };

class TweenHandle {
 public:
  TweenHandle() = default;

  // Ease of each play (tweens default to OutQuad, sequences run their own time linearly).
  TweenHandle& SetEase(Ease ease);
  // Seconds to wait before the first play; the start value is read when the wait is over.
  TweenHandle& SetDelay(float seconds);
  // Number of plays; -1 (any negative) loops forever, 0 counts as 1.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: advances with real (unscaled) time, so it runs at time scale 0.
  TweenHandle& SetUpdate(bool realTime);
  // Binds the tween to target: it dies with it and Kill(target) stops it.
  TweenHandle& SetTarget(const Object& target);
  // Called once when the tween ends by itself or by Kill(true); not when killed otherwise.
  TweenHandle& OnComplete(std::function<void()> fn);
  // Called after every step that changed the tweened value.
  TweenHandle& OnUpdate(std::function<void()> fn);

  // Stops the tween. complete: first jump to its end value and call OnComplete. On a tween
  // that is part of a sequence this acts on the whole sequence.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  // Not yet completed or killed (a tween inside a sequence: its sequence is active).
  bool IsActive() const;
  // Active and not paused.
  bool IsPlaying() const;
  explicit operator bool() const { return IsActive(); }
  // Seconds of one play, without delay and loops (a sequence: its length); 0 when dead.
  float Duration() const;

  bool operator==(const TweenHandle&) const = default;

 protected:
  friend class TweenManager;
  TweenHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}

  uint32_t slot_ = 0;  // slot index + 1; 0 names no tween
  uint32_t generation_ = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LoopType, "Restart", "Yoyo")
