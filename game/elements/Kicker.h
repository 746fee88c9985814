// Kicker: a ramp. Every body part on it makes the character jump (a jump under way ignores
// it). Owns nothing; nothing runs per frame.
#pragma once

#include "game/elements/Element.h"

class Kicker : public Element {
  ENGINE_COMPONENT(Kicker)
 public:
  void Init() override {}
  // Character::Jump().
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }
};
