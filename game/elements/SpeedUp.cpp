#include "game/elements/SpeedUp.h"

#include "game/elements/ElementActions.h"
#include "game/run/Gameplay.h"

void SpeedUp::OnHit(IPlayerCollider& collider) {
  (void)collider;
  ElementActions::SwitchOffColliders(gameObject());
  if (Gameplay* run = Gameplay::Instance()) run->SpeedUp();
}
