/*
 * Passes each touch to the run's blob, if there is one.
 */
#include "game/elements/SimpleObstacle.h"

#include "game/elements/ElementActions.h"
#include "game/player/Blob.h"

void SimpleObstacle::OnHit(IPlayerCollider& collider) {
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
}
