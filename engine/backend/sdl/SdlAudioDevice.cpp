/*
 * Connects game calls to SDL's audio thread through one mixer: calls change its state and the
 * callback pulls frames from it, while device_ and subsystem_ record which opening steps the
 * destructor must undo.
 */
#include "engine/backend/sdl/SdlAudioDevice.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice() : mixer_(SAMPLE_RATE) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = SAMPLE_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::CHANNELS;
  want.samples = 512;  // about 11 ms a buffer: sounds start without a noticeable lag
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec got{};
  // With no changes allowed, SDL converts for the hardware itself, so the callback can count on
  // the format asked for.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    Log::Warning(std::string("audio: cannot open a sound output (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  // SDL opens devices paused; until this call the callback pulls no sound.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing waits for a running callback to finish, so it must come before mixer_ is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::PlayOneShot(const AudioClip& clip, float volume) {
  if (device_) mixer_.Play(clip, volume);
}

void SdlAudioDevice::PlayMusic(const AudioClip* clip) {
  if (device_) mixer_.PlayMusic(clip);
}

void SdlAudioDevice::SetMusicVolume(float volume, float seconds) { mixer_.SetMusicVolume(volume, seconds); }

void SdlAudioDevice::SetMuted(bool muted) { mixer_.SetMuted(muted); }

void SdlAudioDevice::Prepare(const AudioClip& clip) {
  if (device_) mixer_.Converted(clip);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  // Bytes become frames: 4096 bytes / (4 * 2 channels) = 512.
  dev->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * AudioMixer::CHANNELS));
}

}  // namespace engine
