// SpinObstacle: an obstacle whose part turns to the local Euler angles `end` over `time`, again
// and again from the start (an end of (0, 360, 0) is one full turn); every body part it touches
// is knocked off. References the turning part (a child); the loop is a tween sequence on it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceHandle.h"
#include "game/elements/Element.h"

class SpinObstacle : public Element {
  ENGINE_COMPONENT(SpinObstacle)
 public:
  // Local Euler angles (degrees) of one turn, taken in full beyond 360.
  engine::Vec3 end{0.0f};
  // Seconds of one turn.
  float time = 1;
  // Ease of each turn and of the loop.
  engine::Ease ease = engine::Ease::Linear;
  engine::Ref<engine::GameObject> move;
  // The running loop (built by Init).
  engine::SequenceHandle mySequence;

  // Starts the endless turning.
  void Init() override;
  // Blob::Decrease(collider) on the run's blob; HIT at 1.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
