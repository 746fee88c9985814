/*
 * Spends the pad on its first touch, then boosts the current run if one exists.
 */
#include "game/elements/SpeedUp.h"

#include "game/elements/ElementActions.h"
#include "game/elements/ElementsRun.h"

void SpeedUp::OnHit(IPlayerCollider& collider) {
  (void)collider;
  ElementActions::SwitchOffColliders(gameObject());
  if (ElementsRun* run = ElementsRun::Current()) run->SpeedUp();
}
