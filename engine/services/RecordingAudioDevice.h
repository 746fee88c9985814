// RecordingAudioDevice: the headless audio device; keeps every one-shot (which clip, at what
// volume, at what game time) and the music's state for tests, and plays nothing. The clips'
// paths are kept once each (noted by Prepare, or at a clip's first play), so recording a play
// of a readied clip allocates nothing while the list has room.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/services/AudioDevice.h"

namespace engine {

class RecordingAudioDevice final : public AudioDevice {
 public:
  struct Play {
    Ref<const AudioClip> clip;
    std::string_view clipPath;  // the clip's asset path ("Sounds/gem"), "" for clips made by code; kept by the device
    float volume = 0;
    double gameTime = 0;
  };
  RecordingAudioDevice();
  // A play's path is a view into this device's own list: a copy would see another's.
  RecordingAudioDevice(const RecordingAudioDevice&) = delete;
  RecordingAudioDevice& operator=(const RecordingAudioDevice&) = delete;
  void PlayOneShot(const AudioClip& clip, float volume) override;
  void Prepare(const AudioClip& clip) override;
  void PlayMusic(const AudioClip* clip) override;
  void SetMusicVolume(float volume, float seconds) override;
  void SetMuted(bool muted) override { muted_ = muted; }

  // Valid while the device lives (the paths are the device's).
  const std::vector<Play>& plays() const { return plays_; }
  int Count(std::string_view clipPath) const;
  void Clear() { plays_.clear(); }
  // The music looping now (nullptr: none), its asset path, the volume it eases to, and how many
  // times music was (re)started.
  const AudioClip* music() const;
  const std::string& musicPath() const { return musicPath_; }
  float musicVolume() const { return musicVolume_; }
  int musicStarts() const { return musicStarts_; }
  bool muted() const { return muted_; }

 private:
  // The device's copy of clip's path.
  std::string_view KeptPath(const AudioClip& clip);

  std::vector<Play> plays_;
  std::deque<std::string> paths_;  // every path a play names (a deque: the views stay put)
  Ref<const AudioClip> music_;
  std::string musicPath_;
  float musicVolume_ = 1;
  int musicStarts_ = 0;
  bool muted_ = false;
};

}  // namespace engine
