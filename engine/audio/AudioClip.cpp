/*
 * Fixes a clip's frame count, channels and rate at construction, so length() works before a
 * deferred clip's samples exist.
 */
#include "engine/audio/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::vector<float> samples, int channels, int frequency)
    : samples_(std::move(samples)), channels_(channels < 1 ? 1 : channels), frequency_(frequency < 1 ? 1 : frequency) {
  // Five samples in stereo make 2 frames, and the fifth is cut.
  frames_ = samples_.size() / static_cast<size_t>(channels_);
  samples_.resize(frames_ * static_cast<size_t>(channels_));  // whole frames only
}

AudioClip::AudioClip(size_t frames, int channels, int frequency, std::function<std::vector<float>()> decode)
    : decode_(std::move(decode)),
      frames_(frames),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency) {}

const std::vector<float>& AudioClip::samples() const {
  std::call_once(decoded_, [this] {
    if (!decode_) return;
    samples_ = decode_();
    samples_.resize(frames_ * static_cast<size_t>(channels_));
    // Drops whatever the decoder captured, such as file bytes. If decode_ throws, call_once lets a
    // later call retry.
    decode_ = nullptr;
  });
  return samples_;
}

float AudioClip::length() const { return static_cast<float>(sampleCount()) / static_cast<float>(frequency_); }

}  // namespace engine
