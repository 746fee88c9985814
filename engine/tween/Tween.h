// Tween: the game's entry points for making tweens, sequences and delayed calls on the current
// World's TweenManager (static functions only). A tween first advances in the next tween phase
// of the frame loop (this frame's when made before it) and reads its start value when its delay
// is over; it is owned by the manager and dies with its target. Callers stop a running tween
// before starting another on the same property (Kill on the handle or on the target).
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Object;

// Fast turns along the shortest way between the start and end rotations; Beyond360 moves each
// Euler angle linearly from its start to the end, so an end of (0, 360, 0) makes one full turn.
enum class RotateMode { Fast, Beyond360 };

class Tween {
 public:
  Tween() = delete;

  // Transform tweens (durations in seconds).
  // World position.
  static TweenHandle Move(GameObject& target, const Vec3& end, float duration);
  static TweenHandle LocalMove(GameObject& target, const Vec3& end, float duration);
  // One axis of the local position; the other axes stay free for other tweens.
  static TweenHandle LocalMoveX(GameObject& target, float end, float duration);
  static TweenHandle LocalMoveY(GameObject& target, float end, float duration);
  static TweenHandle LocalMoveZ(GameObject& target, float end, float duration);
  // Local scale.
  static TweenHandle Scale(GameObject& target, const Vec3& end, float duration);
  static TweenHandle Scale(GameObject& target, float end, float duration);
  // World and local rotation to Euler angles in degrees.
  static TweenHandle Rotate(GameObject& target, const Vec3& endEuler, float duration,
                            RotateMode mode = RotateMode::Fast);
  static TweenHandle LocalRotate(GameObject& target, const Vec3& endEuler, float duration,
                                 RotateMode mode = RotateMode::Fast);
  // Local position to end while hopping numJumps times up to jumpPower (local units) above the
  // straight line; the hops are evenly spaced in time, the ease shapes the travel to end.
  static TweenHandle LocalJump(GameObject& target, const Vec3& end, float jumpPower, int numJumps, float duration);

  // Any property through a getter and a setter. The getter is read once, when the tween starts.
  // With a target, the tween dies with it and is never run after it is gone.
  static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static TweenHandle To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                        float duration);
  static TweenHandle To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                        float duration);
  static TweenHandle To(const Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                        float duration);
  static TweenHandle To(const Object& target, std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                        const Vec3& end, float duration);
  static TweenHandle To(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                        const Color& end, float duration);
  // The alpha of a colour property; red, green and blue are read anew at every step.
  static TweenHandle ToAlpha(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                             float endAlpha, float duration);

  // The alpha of a CanvasGroup, the group its target: as To with the group's alpha as the
  // property, without accessors to keep (starting one allocates nothing).
  static TweenHandle Fade(CanvasGroup& group, float endAlpha, float duration);

  // A value running from `from` to `to`, handed to onUpdate at every step.
  static TweenHandle Value(float from, float to, float duration, std::function<void(float)> onUpdate);

  // fn after seconds of game time (or of real time), bound to no target or to target.
  static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);
  static TweenHandle DelayedCall(const Object& target, float seconds, std::function<void()> fn, bool realTime = false);

  // An empty sequence, to be filled before it starts (on the next tween phase).
  static SequenceHandle Sequence();

  // Kills the tweens bound to target (as target or of a sequence's child); answers how many.
  static int Kill(const Object& target, bool complete = false);

 private:
  struct Records;  // the manager records the functions above share how to make (Tween.cpp)
};

}  // namespace engine
