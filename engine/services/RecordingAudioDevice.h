// RecordingAudioDevice: the headless audio device; keeps every one-shot (which clip, at what
// volume, at what game time) for tests and plays nothing.
#pragma once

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
    std::string clipPath;  // the clip's asset path ("Sounds/gem"), "" for clips made by code
    float volume = 0;
    double gameTime = 0;
  };
  void PlayOneShot(const AudioClip& clip, float volume) override;
  const std::vector<Play>& plays() const { return plays_; }
  int Count(std::string_view clipPath) const;
  void Clear() { plays_.clear(); }

 private:
  std::vector<Play> plays_;
};

}  // namespace engine
