// AudioDevice: plays sound clips. PlayOneShot starts the clip at once at a volume (0..1,
// clamped), mixed over whatever is already playing; the device keeps what it needs of the clip
// until it has finished (clips are assets that live as long as the World's resources).
#pragma once

#include "engine/services/PlatformService.h"

namespace engine {

class AudioClip;

class AudioDevice : public PlatformService {
 public:
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
};

}  // namespace engine
