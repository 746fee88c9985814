#include "game/meta/MusicPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/Services.h"
#include "game/persistence/UserSettings.h"

void MusicPlayer::Update() {
  engine::World& world = engine::World::Current();
  engine::AudioDevice& device = world.services().audio();
  UserSettings* settings = UserSettings::Instance();
  if (!settings || !settings->MusicOn()) {
    Stop();
    return;
  }
  if (device_ != &device) {
    engine::AudioClip* clip = world.resources().Load<engine::AudioClip>(clipPath);
    if (!clip) {
      if (!missingReported_) engine::Log::Error("MusicPlayer: " + clipPath + " not exist; playing without music");
      missingReported_ = true;
      return;
    }
    // The loop fades in from silence.
    device.SetMusicVolume(0, 0);
    device.PlayMusic(clip);
    device_ = &device;
    target_ = -1;
  }
  const float target = engine::Time::timeScale() == 0 ? pausedVolume : volume;
  if (target != target_) {
    device.SetMusicVolume(target, fadeSeconds);
    target_ = target;
  }
}

void MusicPlayer::Stop() {
  if (!device_) return;
  // Only the device the loop was started on: a replaced one is gone with its music.
  engine::AudioDevice& device = engine::World::Current().services().audio();
  if (&device == device_) device.PlayMusic(nullptr);
  device_ = nullptr;
  target_ = -1;
}

void MusicPlayer::OnDisable() { Stop(); }

void MusicPlayer::Reflect(engine::Reflector& r) {
  Singleton<MusicPlayer>::Reflect(r);
  Field(r, "clipPath", clipPath);
  Field(r, "volume", volume);
  Field(r, "pausedVolume", pausedVolume);
  Field(r, "fadeSeconds", fadeSeconds);
}
