/*
 * Throws std::logic_error from both Init() and OnHit(), before changing any state.
 */
#include "game/elements/Item.h"

#include <stdexcept>

void Item::Init() { throw std::logic_error("not implemented"); }

void Item::OnHit(IPlayerCollider& collider) {
  (void)collider;
  throw std::logic_error("not implemented");
}
