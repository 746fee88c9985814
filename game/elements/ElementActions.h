// The small actions the element kinds share: reaching the run's blob, detaching an effect under
// the pool's object so it outlives its hidden element, switching an element's colliders off,
// playing a sound effect, seeing a contact as a body part. Free functions; they own nothing.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}
class Blob;
class BlobMuscle;
class IPlayerCollider;

namespace ElementActions {

// The blob of the live run (PlayerRun::Current()->Character()->Blob()); when there is no run
// controller or character, the blob of the touching body part. nullptr when neither exists.
Blob* RunBlob(IPlayerCollider& collider);
// The contact as a body part, or nullptr when it is some other player collider.
BlobMuscle* AsMuscle(IPlayerCollider& collider);
// Re-parents fx under the pool's object keeping its world placement and activates it, so it
// keeps playing after its element is hidden. The pool's object survives screen loads, so the
// effect is destroyed once it has played out (a particle effect's cycle plus its particles'
// lifetime, DETACHED_EFFECT_SECONDS for a looping or other effect). Nothing for a null fx.
void DetachEffect(engine::GameObject* fx);
// Seconds a detached effect without a finite particle cycle lives.
inline constexpr float DETACHED_EFFECT_SECONDS = 5;
// Disables every collider on root and below it (inactive objects included).
void SwitchOffColliders(engine::GameObject& root);
// Euler angles (degrees) for the tumble of a burst piece: the vector (1, 1, 1) turned by a
// uniformly random rotation, times a random whole number 30..89. Draws the rotation first.
engine::Vec3 RandomTumble();
// SoundManager::PlaySFX(key, volume) when the sound player is alive.
void PlaySound(const std::string& key, float volume);

}  // namespace ElementActions
