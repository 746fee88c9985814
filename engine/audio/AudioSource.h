// AudioSource: a component that plays clips through the World's audio device. PlayOneShot
// starts a clip at once, over anything already playing, at the source's volume times the
// given scale. Nothing runs per frame; the device owns the playback.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  ENGINE_COMPONENT(AudioSource)
 public:
  AssetRef<AudioClip> clip;  // the source's own clip (authored); PlayOneShot takes any clip
  float volume = 1;          // 0..1
  bool mute = false;

  // Plays clip once at volume × volumeScale (clamped to 0..1). A null clip or an inactive
  // source logs a warning and plays nothing; a muted source plays nothing.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1.0f);

  void Reflect(Reflector& r) override;
};

}  // namespace engine
