// SimpleObstacle: a fixed obstacle that knocks off every body part that touches it, silently.
// Owns nothing; nothing runs per frame.
#pragma once

#include "game/elements/Element.h"

class SimpleObstacle : public Element {
  ENGINE_COMPONENT(SimpleObstacle)
 public:
  void Init() override {}
  // Blob::Decrease(collider) on the run's blob.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }
};
