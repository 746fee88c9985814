/*
 * Converts clips to interleaved stereo once, then sums their samples in Mix, which passes the sum
 * through Limit and the mute fade. Play and PlayMusic fetch the converted samples before taking
 * the mutex, so a long conversion does not hold up Mix. The setters only store targets and steps;
 * the fades themselves move forward inside Mix, frame by frame. The cache of converted clips is
 * used without the lock, so Converted must stay on the one thread that calls Play and PlayMusic.
 */
#include "engine/backend/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"

namespace engine {

AudioMixer::AudioMixer(int outputRate) : outputRate_(std::max(1, outputRate)) {}

// Steps through the source by frequency / outputRate_ frames per output frame and blends the two
// neighbours. Three frames at 22050 Hz for a 44100 Hz output give step 0.5 and floor(2 / 0.5) + 1
// = 5 frames, at 0, 0.5, 1, 1.5 and 2. An empty clip is cached as an empty vector.
std::shared_ptr<const std::vector<float>> AudioMixer::Converted(const AudioClip& clip) {
  auto it = converted_.find(clip.Id());
  if (it != converted_.end()) return it->second;
  const std::vector<float>& src = clip.samples();
  const int ch = clip.channels() >= 2 ? 2 : 1;
  const size_t inFrames = clip.sampleCount();
  auto out = std::make_shared<std::vector<float>>();
  if (inFrames > 0 && clip.frequency() > 0) {
    const double step = static_cast<double>(clip.frequency()) / static_cast<double>(outputRate_);
    const size_t outFrames = static_cast<size_t>(std::floor(static_cast<double>(inFrames - 1) / step)) + 1;
    out->resize(outFrames * CHANNELS);
    const size_t stride = static_cast<size_t>(clip.channels());
    for (size_t f = 0; f < outFrames; ++f) {
      const double at = static_cast<double>(f) * step;
      const size_t i0 = std::min(static_cast<size_t>(at), inFrames - 1);
      // The last frame has no successor, so it blends with itself instead of reading past the end.
      const size_t i1 = std::min(i0 + 1, inFrames - 1);
      const float u = static_cast<float>(at - static_cast<double>(i0));
      for (int c = 0; c < CHANNELS; ++c) {
        // A mono clip feeds its one channel to both sides.
        const size_t sc = ch == 2 ? static_cast<size_t>(c) : 0;
        const float a = src[i0 * stride + sc], b = src[i1 * stride + sc];
        (*out)[f * CHANNELS + static_cast<size_t>(c)] = a + (b - a) * u;
      }
    }
  }
  converted_.emplace(clip.Id(), out);
  return out;
}

void AudioMixer::Play(const AudioClip& clip, float volume) {
  auto samples = Converted(clip);
  if (samples->empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (muted_) return;
  // New voices go to the back and removal keeps the order, so the front is the one that started
  // first.
  if (voices_.size() >= MAX_VOICES) voices_.erase(voices_.begin());
  voices_.push_back({std::move(samples), 0, Clamp01(volume)});
}

void AudioMixer::PlayMusic(const AudioClip* clip) {
  std::shared_ptr<const std::vector<float>> samples;
  if (clip) samples = Converted(*clip);
  // Mix reads a frame before it tests for the end, so music_ must be null or hold at least one
  // frame.
  if (samples && samples->empty()) samples.reset();
  std::lock_guard<std::mutex> lock(mutex_);
  music_ = std::move(samples);
  musicPosition_ = 0;
}

void AudioMixer::SetMusicVolume(float volume, float seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  musicTarget_ = Clamp01(volume);
  const float frames = std::max(0.0f, seconds) * static_cast<float>(outputRate_);
  // Less than one output frame counts as at once, which also keeps a zero out of the division
  // below.
  if (frames < 1.0f) {
    musicVolume_ = musicTarget_;
    musicStep_ = 0;
  } else {
    musicStep_ = std::abs(musicTarget_ - musicVolume_) / frames;
  }
}

void AudioMixer::SetMuted(bool muted) {
  std::lock_guard<std::mutex> lock(mutex_);
  muted_ = muted;
}

float AudioMixer::musicVolume() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return musicVolume_;
}

void AudioMixer::Mix(float* out, int frames) {
  const size_t n = static_cast<size_t>(std::max(0, frames)) * CHANNELS;
  std::fill(out, out + n, 0.0f);
  std::lock_guard<std::mutex> lock(mutex_);
  if (music_) {
    // The loop wraps from its last frame to its first with nothing in between.
    const std::vector<float>& s = *music_;
    for (size_t i = 0; i < n; i += CHANNELS) {
      if (musicVolume_ != musicTarget_) {
        // The min and max stop exactly on the target, so the inequality above turns false and the
        // fade ends.
        musicVolume_ = musicVolume_ < musicTarget_ ? std::min(musicTarget_, musicVolume_ + musicStep_)
                                                   : std::max(musicTarget_, musicVolume_ - musicStep_);
      }
      for (size_t c = 0; c < CHANNELS; ++c) out[i + c] = s[musicPosition_ + c] * musicVolume_;
      musicPosition_ += CHANNELS;
      if (musicPosition_ >= s.size()) musicPosition_ = 0;
    }
  }
  for (Voice& v : voices_) {
    const std::vector<float>& s = *v.samples;
    // Finished voices are removed after each pass, so position is still below the size here and
    // the subtraction cannot wrap.
    const size_t take = std::min(n, s.size() - v.position);
    for (size_t i = 0; i < take; ++i) out[i] += s[v.position + i] * v.volume;
    v.position += take;
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.position >= v.samples->size(); }),
      voices_.end());
  const float masterTarget = muted_ ? 0.0f : 1.0f;
  // At 48000 Hz the fade takes 0.05 * 48000 = 2400 frames.
  const float masterStep = 1.0f / (MUTE_FADE * static_cast<float>(outputRate_));
  for (size_t i = 0; i < n; i += CHANNELS) {
    if (master_ != masterTarget)
      master_ = muted_ ? std::max(0.0f, master_ - masterStep) : std::min(1.0f, master_ + masterStep);
    for (size_t c = 0; c < CHANNELS; ++c) out[i + c] = Limit(out[i + c]) * master_;
  }
}

float AudioMixer::Limit(float x) {
  // Below the knee the mix passes untouched; above it the level bends smoothly towards full
  // scale (same slope at the knee, never reaching 1), so a burst of overlapping pickups gets
  // louder without the hard edges of clipping.
  const float a = std::abs(x);
  if (a <= LIMIT_KNEE) return x;
  // An input of 1.0 gives 0.7 + 0.3 * tanh(1), about 0.93.
  const float bent = LIMIT_KNEE + (1.0f - LIMIT_KNEE) * std::tanh((a - LIMIT_KNEE) / (1.0f - LIMIT_KNEE));
  return x < 0 ? -bent : bent;
}

size_t AudioMixer::activeVoices() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voices_.size();
}

}  // namespace engine
