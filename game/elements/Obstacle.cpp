/*
 * Both entry points throw at once, before using any state or collider.
 */
#include "game/elements/Obstacle.h"

#include <stdexcept>

void Obstacle::Init() { throw std::logic_error("not implemented"); }

void Obstacle::OnHit(IPlayerCollider& collider) {
  (void)collider;
  throw std::logic_error("not implemented");
}
