/*
 * Turns any player contact into a jump of the live run's character, if there is one.
 */
#include "game/elements/Kicker.h"

#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

void Kicker::OnHit(IPlayerCollider& collider) {
  (void)collider;
  if (PlayerRun* run = PlayerRun::Current()) {
    if (::Character* character = run->Character()) character->Jump();
  }
}
