// MusicPlayer: the background music. While the music setting is on it loops the clip at
// clipPath through the World's audio device, at volume, lowered to pausedVolume while the game
// is paused (time scale 0) and eased between the two over fadeSeconds; with the setting off it
// stops the music. Checked once per frame; restarts the loop on a new audio device. A missing
// clip is reported once and the game plays on without music.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "game/frame/Singleton.h"

namespace engine {
class AudioClip;
class AudioDevice;
}  // namespace engine

class MusicPlayer : public Singleton<MusicPlayer> {
  ENGINE_COMPONENT(MusicPlayer)
 public:
  std::string clipPath = "Music/Theme";
  float volume = 0.45f;
  float pausedVolume = 0.15f;
  float fadeSeconds = 0.4f;

  // Whether the loop is playing now.
  bool playing() const { return device_ != nullptr; }

  void Update() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void Stop();

  engine::AudioDevice* device_ = nullptr;  // the device the loop was started on
  float target_ = -1;                      // the volume asked of it last
  bool missingReported_ = false;
};
