// MegaKicker: a big ramp that is scenery only: it neither sets anything up nor reacts to the
// blob. Owns nothing; nothing runs per frame.
#pragma once

#include "game/elements/Element.h"

class MegaKicker : public Element {
  ENGINE_COMPONENT(MegaKicker)
 public:
  void Init() override {}
  void OnHit(IPlayerCollider& collider) override { (void)collider; }
};
