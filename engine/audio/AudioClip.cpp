#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int channels, int frequency)
    : samples_(std::move(samples)), channels_(channels < 1 ? 1 : channels), frequency_(frequency < 1 ? 1 : frequency) {
  samples_.resize(sampleCount() * static_cast<size_t>(channels_));  // whole frames only
}

float AudioClip::length() const { return static_cast<float>(sampleCount()) / static_cast<float>(frequency_); }

}  // namespace engine
