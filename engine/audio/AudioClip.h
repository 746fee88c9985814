// AudioClip: a sound held in memory as float samples in [-1, 1], interleaved by channel (mono
// or stereo), at a sample rate. Loaded from ".wav" files by Resources (owned there) or made by
// code; audio devices read the samples while a clip plays.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/io/Asset.h"

namespace engine {

class AudioClip : public Asset {
  ENGINE_ASSET(AudioClip)
 public:
  AudioClip() = default;
  // frames × channels samples, interleaved; channels 1 or 2, frequency in samples per second.
  AudioClip(std::vector<float> samples, int channels, int frequency);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // samples per second per channel
  // Sample frames (one sample per channel each).
  size_t sampleCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  float length() const;  // seconds
  const std::vector<float>& samples() const { return samples_; }

 private:
  std::vector<float> samples_;
  int channels_ = 1;
  int frequency_ = 44100;
};

}  // namespace engine
