// BreakObstacle: a wall that bursts into its fragments. The first body part that touches it
// switches every collider of the wall off (it acts once), is knocked off, and each fragment hops
// away, tumbles and shrinks to nothing. References its fragment children; the burst is tweens on
// them.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

class BreakObstacle : public Element {
  ENGINE_COMPONENT(BreakObstacle)
 public:
  std::vector<engine::Ref<engine::GameObject>> fragments;

  void Init() override {}
  // Colliders off; Blob::Decrease(collider) on the run's blob; then per fragment: a local
  // jump to (u.x·a, 0, u.y·a) (u in the unit circle, a 3..5) 2..3 high, one hop over 1 s; a
  // tumble to RandomTumble() over 0.5 s; scale to 0 over 0.5 s after 0.5 s. Silent.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
