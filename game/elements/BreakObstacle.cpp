/*
 * One contact starts three overlapping tweens on each fragment, with random values drawn per
 * fragment so the pieces scatter differently.
 */
#include "game/elements/BreakObstacle.h"

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/elements/ElementActions.h"
#include "game/player/Blob.h"

void BreakObstacle::OnHit(IPlayerCollider& collider) {
  ElementActions::SwitchOffColliders(gameObject());
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  for (const engine::Ref<engine::GameObject>& ref : fragments) {
    engine::GameObject* piece = ref.Get();
    if (!piece) continue;
    const engine::Vec2 u = engine::Random::InsideUnitCircle();
    // Range leaves out its integer upper bound, so a is 3, 4 or 5; u.x 0.5 with a 4 gives local x
    // 2.
    const float a = static_cast<float>(engine::Random::Range(3, 6));
    const float height = static_cast<float>(engine::Random::Range(2, 4));
    engine::Tween::LocalJump(*piece, {u.x * a, 0.0f, u.y * a}, height, 1, 1.0f);
    engine::Tween::Rotate(*piece, ElementActions::RandomTumble(), 0.5f, engine::RotateMode::Beyond360);
    // The shrink waits out the 0.5 s tumble and ends together with the 1 s jump.
    engine::Tween::Scale(*piece, 0.0f, 0.5f).SetDelay(0.5f);
  }
}

void BreakObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "fragments", fragments);
}
