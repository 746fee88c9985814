// AudioClip: a sound held in memory as float samples in [-1, 1], interleaved by channel (mono
// or stereo), at a sample rate. Loaded from ".wav" files by Resources (owned there) or made by
// code; audio devices read the samples while a clip plays. A loaded clip converts its file's
// samples on the first samples() call (from any thread, once), so a game without a sound
// device (headless runs) never pays for music it does not play.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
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
  // frames sample frames that decode() makes on first use (frames × channels samples).
  AudioClip(size_t frames, int channels, int frequency, std::function<std::vector<float>()> decode);

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // samples per second per channel
  // Sample frames (one sample per channel each).
  size_t sampleCount() const { return frames_; }
  float length() const;  // seconds
  const std::vector<float>& samples() const;

 private:
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> decode_;  // released once it ran
  mutable std::once_flag decoded_;
  size_t frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
};

}  // namespace engine
