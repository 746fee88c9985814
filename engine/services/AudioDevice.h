// AudioDevice: plays sound clips. PlayOneShot starts the clip at once at a volume (0..1,
// clamped), mixed over whatever is already playing; the device keeps what it needs of the clip
// until it has finished (clips are assets that live as long as the World's resources). Beside
// the one-shots it loops one music clip, whose volume eases to a target, and it can be muted
// as a whole (the window is in the background).
#pragma once

#include "engine/services/PlatformService.h"

namespace engine {

class AudioClip;

class AudioDevice : public PlatformService {
 public:
  virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
  // Loops clip from its start as the music, in place of the music playing (nullptr: none).
  // Its last sample is followed by its first, so a clip made to loop plays without a seam.
  // The new music starts at the current music volume.
  virtual void PlayMusic(const AudioClip* clip) = 0;
  // Eases the music's volume (0..1, clamped) to volume over seconds (0: at once).
  virtual void SetMusicVolume(float volume, float seconds) = 0;
  // Readies clip for playing (a device that converts clips does it now), so starting it later
  // costs the frame nothing. Default: nothing to ready.
  virtual void Prepare(const AudioClip& clip) { (void)clip; }
  // While muted nothing is heard; one-shots started meanwhile are dropped, the music runs on.
  virtual void SetMuted(bool muted) = 0;
};

}  // namespace engine
