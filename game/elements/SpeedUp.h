// SpeedUp: a speed pad. The first body part on it switches its colliders off and boosts the
// run (the run controller raises the speed for a while and plays the boost sound). Owns
// nothing; nothing runs per frame.
#pragma once

#include "game/elements/Element.h"

class SpeedUp : public Element {
  ENGINE_COMPONENT(SpeedUp)
 public:
  void Init() override {}
  // Colliders off, ElementsRun::SpeedUp().
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }
};
