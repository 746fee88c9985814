/*
 * Init builds an endless two-slide sequence on the moving part, and OnHit passes touches to the
 * run's blob independently of where that loop stands.
 */
#include "game/elements/PatrolObstacle.h"

#include <algorithm>
#include <utility>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"

void PatrolObstacle::Init() {
  engine::Vec3 a = start;
  engine::Vec3 b = end;
  if (random) {
    // A delay of 0.2 with a draw of -0.5 would give -0.3 and becomes 0.
    delay = std::max(delay + engine::Random::Range(-RANDOM_DELAY_SPREAD, RANDOM_DELAY_SPREAD), 0.0f);
    // Only the local copies are swapped, so start and end keep their set values.
    std::swap(a, b);
  }
  engine::GameObject* part = move.Get();
  if (!part) return;
  // ManualValidate runs Init again, and an old loop left alive would move the same part.
  mySequence.Kill();
  part->transform().SetLocalPosition(a);
  mySequence = engine::Tween::Sequence();
  mySequence.Append(engine::Tween::LocalMove(*part, b, time).SetEase(ease).SetDelay(delay));
  mySequence.Append(engine::Tween::LocalMove(*part, a, time).SetEase(ease).SetDelay(delay));
  mySequence.SetLoops(-1, engine::LoopType::Restart).SetEase(ease).SetTarget(*part);
}

void PatrolObstacle::OnHit(IPlayerCollider& collider) {
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  ElementActions::PlaySound(SoundClips::HIT, 1.0f);
}

void PatrolObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "start", start);
  engine::Field(r, "end", end);
  engine::Field(r, "time", time);
  engine::Field(r, "delay", delay);
  engine::Field(r, "ease", ease);
  engine::Field(r, "move", move);
  engine::Field(r, "random", random);
}
