// PatrolObstacle: an obstacle whose moving part slides back and forth between two local
// positions forever, waiting `delay` at each end; every body part it touches is knocked off.
// References the moving part (a child); the loop is a tween sequence on it, built at Init and
// alive as long as the part.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceHandle.h"
#include "game/elements/Element.h"

class PatrolObstacle : public Element {
  ENGINE_COMPONENT(PatrolObstacle)
 public:
  // Largest change, either way, that `random` makes to the delay, seconds.
  static constexpr float RANDOM_DELAY_SPREAD = 0.5f;

  // Local positions of the moving part at the two ends.
  engine::Vec3 start{0.0f};
  engine::Vec3 end{0.0f};
  // Seconds of one slide, and of the wait before each slide.
  float time = 1;
  float delay = 0.5f;
  // Ease of each slide and of the whole loop.
  engine::Ease ease = engine::Ease::Linear;
  engine::Ref<engine::GameObject> move;
  // Varies the delay by up to RANDOM_DELAY_SPREAD (never below 0) and starts from `end`.
  bool random = false;
  // The running loop (built by Init).
  engine::SequenceHandle mySequence;

  // Puts move at the starting end and starts the loop: wait, slide to the other end, wait,
  // slide back, again from the beginning.
  void Init() override;
  // Blob::Decrease(collider) on the run's blob; HIT at 1.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
