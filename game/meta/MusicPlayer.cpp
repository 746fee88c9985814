#include "game/meta/MusicPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/Services.h"
#include "game/persistence/UserSettings.h"
#include "game/run/Gameplay.h"

void MusicPlayer::Update() {
  engine::World& world = engine::World::Current();
  engine::AudioDevice& device = world.services().audio();
  UserSettings* settings = UserSettings::Instance();
  if (!settings || !settings->MusicOn()) {
    Stop();
    return;
  }
  const Gameplay* run = Gameplay::Instance();
  const std::string& wanted = run && run->IsPlaying() ? runClip : menuClip;
  if (device_ != &device) {
    StartLoop(device, wanted);
    return;
  }
  const double now = world.time().realtimeSinceStartup;
  if (wanted != playing_) {
    if (switchAt_ < 0) {
      device.SetMusicVolume(0, fadeSeconds);
      target_ = 0;
      switchAt_ = now + fadeSeconds;
    } else if (now >= switchAt_) {
      StartLoop(device, wanted);
    }
    return;
  }
  switchAt_ = -1;
  const float target = engine::Time::timeScale() == 0 ? pausedVolume : volume;
  if (target != target_) {
    device.SetMusicVolume(target, fadeSeconds);
    target_ = target;
  }
}

void MusicPlayer::StartLoop(engine::AudioDevice& device, const std::string& path) {
  switchAt_ = -1;
  target_ = -1;
  // On a new device both loops are read and readied at once, so the change of loop when a run
  // starts reads and converts nothing in the middle of the run's first second.
  if (device_ != &device) {
    engine::Resources& resources = engine::World::Current().resources();
    for (const std::string* other : {&runClip, &menuClip})
      if (engine::AudioClip* clip = resources.Load<engine::AudioClip>(*other)) device.Prepare(*clip);
  }
  engine::AudioClip* clip = engine::World::Current().resources().Load<engine::AudioClip>(path);
  // A missing clip is silence in its place (tried again only when the loop changes).
  if (!clip && missing_ != path) engine::Log::Error("MusicPlayer: " + path + " not exist; playing without music");
  if (!clip) missing_ = path;
  // The loop fades in from silence.
  device.SetMusicVolume(0, 0);
  device.PlayMusic(clip);
  device_ = &device;
  playing_ = path;
}

void MusicPlayer::Stop() {
  switchAt_ = -1;
  target_ = -1;
  if (!device_) return;
  // Only the device the loop was started on: a replaced one is gone with its music.
  engine::AudioDevice& device = engine::World::Current().services().audio();
  if (&device == device_) device.PlayMusic(nullptr);
  device_ = nullptr;
  playing_.clear();
}

void MusicPlayer::OnDisable() { Stop(); }

void MusicPlayer::Reflect(engine::Reflector& r) {
  Singleton<MusicPlayer>::Reflect(r);
  Field(r, "runClip", runClip);
  Field(r, "menuClip", menuClip);
  Field(r, "volume", volume);
  Field(r, "pausedVolume", pausedVolume);
  Field(r, "fadeSeconds", fadeSeconds);
}
