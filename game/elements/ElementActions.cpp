/*
 * Gathers what several elements do on a hit. The helpers keep no state and look up the run, the
 * pool and the sound player at each call, so a missing one makes the step fall back or do nothing.
 */
#include "game/elements/ElementActions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/frame/CoolPool.h"
#include "game/frame/SoundManager.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

namespace ElementActions {

// The live run comes first; a missing run, character or blob each drops through to the part's own
// blob, so a part can still answer outside a run.
Blob* RunBlob(IPlayerCollider& collider) {
  if (PlayerRun* run = PlayerRun::Current()) {
    if (::Character* character = run->Character()) {
      if (Blob* blob = character->Blob()) return blob;
    }
  }
  BlobMuscle* part = AsMuscle(collider);
  return part ? part->Blob() : nullptr;
}

BlobMuscle* AsMuscle(IPlayerCollider& collider) { return dynamic_cast<BlobMuscle*>(&collider); }

void DetachEffect(engine::GameObject* fx) {
  if (!fx) return;
  // Moved out before the element hides, as a child would vanish with its parent. Without a pool
  // the effect stays where it is but is still activated and given its end time.
  if (CoolPool* pool = CoolPool::Instance()) fx->transform().SetParent(&pool->transform(), true);
  fx->SetActive(true);
  float seconds = DETACHED_EFFECT_SECONDS;
  // Only the first particle system found sets the time: a duration of 1 and a start lifetime of
  // 0.5 give 1.5 seconds, which lets particles born at the end of the cycle finish.
  if (const auto* ps = fx->GetComponentInChildren<engine::ParticleSystem>(true); ps && !ps->looping)
    seconds = ps->duration + ps->startLifetime;
  engine::Destroy(*fx, seconds);
}

void SwitchOffColliders(engine::GameObject& root) {
  // Walked without a list (a hit allocates nothing): switching a collider off changes no tree,
  // and the exits it owes are delivered after this hit.
  root.ForEachInChildren<engine::Collider>(true, [](engine::Collider* c) { c->SetEnabled(false); });
}

engine::Vec3 RandomTumble() {
  // Turning keeps the length of (1, 1, 1), about 1.73, and changes only how it is shared among the
  // axes. With k = 30 the result is about 52 long, with k = 89 about 154.
  const engine::Vec3 r = engine::Random::RotationUniform() * engine::VEC3_ONE;
  const int k = engine::Random::Range(30, 90);
  return r * static_cast<float>(k);
}

void PlaySound(const std::string& key, float volume) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(key, volume);
}

}  // namespace ElementActions
