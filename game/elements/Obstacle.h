// Obstacle: a reserved obstacle kind without behaviour. Nothing in the game places one;
// setting it up or touching it throws std::logic_error("not implemented"), so a template that
// uses it fails loudly instead of doing nothing. Owns nothing.
#pragma once

#include "game/elements/Element.h"

class Obstacle : public Element {
  ENGINE_COMPONENT(Obstacle)
 public:
  // Both throw std::logic_error("not implemented").
  void Init() override;
  void OnHit(IPlayerCollider& collider) override;
};
