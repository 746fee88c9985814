/*
 * Each touch asks the current character to jump and restarts the rise of the model.
 */
#include "game/elements/Springs.h"

#include "engine/tween/Tween.h"
#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

void Springs::OnHit(IPlayerCollider& collider) {
  (void)collider;
  if (PlayerRun* run = PlayerRun::Current()) {
    if (::Character* character = run->Character()) character->Jump();
  }
  if (engine::GameObject* m = model.Get()) {
    // RISE_HEIGHT is a target, not a step, so repeated hits still end at 0.5.
    riseTween.Kill();
    riseTween = engine::Tween::LocalMoveY(*m, RISE_HEIGHT, RISE_TIME);
  }
}

void Springs::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "model", model);
}
