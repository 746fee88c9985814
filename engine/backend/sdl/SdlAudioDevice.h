// SdlAudioDevice: the desktop's audio device service — an SDL audio output (stereo float)
// whose callback pulls the AudioMixer. When no output can be opened (no sound card, a server
// without audio) it says so once and plays nothing; the game runs the same. Services owns it;
// it owns the SDL device, closed when it is destroyed.
#pragma once

#include <SDL.h>

#include "engine/backend/sdl/AudioMixer.h"
#include "engine/services/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int SAMPLE_RATE = 48000;

  SdlAudioDevice();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void PlayOneShot(const AudioClip& clip, float volume) override;
  void PlayMusic(const AudioClip* clip) override;
  void SetMusicVolume(float volume, float seconds) override;
  void SetMuted(bool muted) override;
  void Prepare(const AudioClip& clip) override;
  bool open() const { return device_ != 0; }
  AudioMixer& mixer() { return mixer_; }

 private:
  static void Callback(void* self, Uint8* stream, int bytes);

  AudioMixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace engine
