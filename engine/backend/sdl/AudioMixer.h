// AudioMixer: mixes overlapping one-shot clips into an interleaved stereo float stream at the
// output rate. A clip is converted once (to stereo at the output rate, by linear resampling)
// the first time it plays and kept by its object id; voices share the converted samples, so a
// voice stays valid whatever happens to the clip asset. Play runs on the game thread, Mix on the
// audio thread; a mutex guards the voice list and is held only to copy voices in and out.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioClip;

class AudioMixer {
 public:
  static constexpr int CHANNELS = 2;
  // Voices beyond this drop the oldest one (a burst of hits never grows without bound).
  static constexpr size_t MAX_VOICES = 32;

  explicit AudioMixer(int outputRate);

  int outputRate() const { return outputRate_; }
  // Starts clip from its beginning at volume (clamped to 0..1), over whatever plays.
  void Play(const AudioClip& clip, float volume);
  // Writes frames stereo frames (2 floats each) of the mix into out, limited to -1..1.
  void Mix(float* out, int frames);
  size_t activeVoices() const;
  // The clip's samples as the mixer plays them (stereo, output rate); converts on first use.
  std::shared_ptr<const std::vector<float>> Converted(const AudioClip& clip);

 private:
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;
    size_t position = 0;  // float index into samples
    float volume = 1;
  };

  int outputRate_;
  std::unordered_map<ObjectId, std::shared_ptr<const std::vector<float>>, ObjectIdHash> converted_;  // game thread
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  // guarded by mutex_
};

}  // namespace engine
