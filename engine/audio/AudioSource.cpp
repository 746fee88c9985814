/*
 * Checks a one-shot request against the source's state, then hands it to the World's audio
 * service.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace engine {

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning("AudioSource.PlayOneShot on '" + gameObject().name() + "': no clip given");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource.PlayOneShot on '" + gameObject().name() + "': the source is inactive or disabled");
    return;
  }
  // Tested after the warnings, so a muted source still reports a missing clip.
  if (mute) return;
  // Volume 0.8 at scale 2 gives 1.6, clamped to 1.
  World::Current().services().audio().PlayOneShot(*oneShot, Clamp01(volume * volumeScale));
}

void AudioSource::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "clip", clip);
  Field(r, "volume", volume);
  Field(r, "mute", mute);
}

}  // namespace engine
