#include "game/elements/Kicker.h"

#include "game/player/Character.h"
#include "game/run/Gameplay.h"

void Kicker::OnHit(IPlayerCollider& collider) {
  (void)collider;
  if (Gameplay* run = Gameplay::Instance()) {
    if (::Character* character = run->Character()) character->Jump();
  }
}
