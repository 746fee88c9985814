// MusicPlayer: the background music. While the music setting is on it loops runClip while a run
// is in play and menuClip on the screens between runs, through the World's audio device, at
// volume, lowered to pausedVolume while the game is paused (time scale 0) and eased between the
// two over fadeSeconds; a change of loop fades the old one out first (real time), then the new
// one in. With the setting off it stops the music. Checked once per frame; restarts the loop on a
// new audio device. A missing clip is reported once and the game plays on without music.
#pragma once

#include <string>

#include "game/frame/Singleton.h"

namespace engine {
class AudioDevice;
}  // namespace engine

class MusicPlayer : public Singleton<MusicPlayer> {
  ENGINE_COMPONENT(MusicPlayer)
 public:
  std::string runClip = "Music/Theme";
  std::string menuClip = "Music/Menu";
  float volume = 0.45f;
  float pausedVolume = 0.15f;
  float fadeSeconds = 0.4f;

  // Whether a loop is playing now (or its clip is missing), and which ("" when none).
  bool playing() const { return device_ != nullptr; }
  const std::string& playingClip() const { return playing_; }

  void Update() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  // Not Start: that name is the component hook, which this would hide.
  void StartLoop(engine::AudioDevice& device, const std::string& path);
  void Stop();

  engine::AudioDevice* device_ = nullptr;  // the device the loop was started on
  std::string playing_;
  float target_ = -1;     // the volume asked of it last
  double switchAt_ = -1;  // real time at which the fading loop gives way to the wanted one
  std::string missing_;   // the clip reported missing last
};
