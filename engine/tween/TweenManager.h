// TweenManager: runs the World's tweens, sequences and delayed calls once per frame (after the
// timed tasks). A tween belongs to a target object and dies with it.
#pragma once

#include <cstddef>

namespace engine {

class GameObject;

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween: game-time ones by dt, real-time ones by unscaledDt.
  void Update(float dt, float unscaledDt);
  // Kills the tweens whose target is obj or one of its components or descendants.
  void KillTargetTree(const GameObject& obj);
  size_t ActiveCount() const;
};

}  // namespace engine
