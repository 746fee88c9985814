/*
 * Init puts a single endlessly repeated turn on the part, and OnHit works without looking at its
 * angle.
 */
#include "game/elements/SpinObstacle.h"

#include "engine/tween/Tween.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"

void SpinObstacle::Init() {
  engine::GameObject* part = move.Get();
  if (!part) return;
  // A repeated Init must end the old loop first, or two would turn the same part.
  mySequence.Kill();
  mySequence = engine::Tween::Sequence();
  mySequence.Append(engine::Tween::LocalRotate(*part, end, time, engine::RotateMode::Beyond360).SetEase(ease));
  // From zero angles, (0, 360, 0) ends where it began, so the restart shows no jump.
  mySequence.SetLoops(-1, engine::LoopType::Restart).SetEase(ease).SetTarget(*part);
}

void SpinObstacle::OnHit(IPlayerCollider& collider) {
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  ElementActions::PlaySound(SoundClips::HIT, 1.0f);
}

void SpinObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "end", end);
  engine::Field(r, "time", time);
  engine::Field(r, "ease", ease);
  engine::Field(r, "move", move);
}
