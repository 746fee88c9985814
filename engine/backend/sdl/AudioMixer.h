// AudioMixer: mixes overlapping one-shot clips and one looping music clip into stereo float at
// the output rate. Each clip is converted once (stereo, linear resampling) and shared by its
// voices, so a voice never depends on the clip asset. Volume changes of the music and muting
// are eased sample by sample, so neither clicks. Play runs on the game thread, Mix on the audio
// thread; a mutex guards the voices and the music.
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
  // Mix levels up to this pass unchanged; louder ones are bent softly below full scale.
  static constexpr float LIMIT_KNEE = 0.7f;
  // Seconds muting and unmuting take to fade.
  static constexpr float MUTE_FADE = 0.05f;

  explicit AudioMixer(int outputRate);

  int outputRate() const { return outputRate_; }
  // Starts clip from its beginning at volume (clamped to 0..1), over whatever plays.
  void Play(const AudioClip& clip, float volume);
  // Loops clip as the music from its start (nullptr: no music), at the current music volume.
  void PlayMusic(const AudioClip* clip);
  // Eases the music volume (clamped to 0..1) to volume over seconds of output (0: at once).
  void SetMusicVolume(float volume, float seconds);
  // Muted: the output fades to silence and new one-shots are dropped; the music keeps its place.
  void SetMuted(bool muted);
  float musicVolume() const;
  // Writes frames stereo frames (2 floats each) of the mix into out, limited to -1..1.
  void Mix(float* out, int frames);
  // The limiter Mix applies to each sample: x itself up to LIMIT_KNEE, then a smooth bend that
  // stays inside -1..1 and keeps louder inputs louder.
  static float Limit(float x);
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
  // The music, guarded by mutex_: its samples, the float index of the next frame, the volume
  // now, the volume it eases to and the change per output frame.
  std::shared_ptr<const std::vector<float>> music_;
  size_t musicPosition_ = 0;
  float musicVolume_ = 1;
  float musicTarget_ = 1;
  float musicStep_ = 0;
  bool muted_ = false;
  float master_ = 1;  // eases to 0 while muted
};

}  // namespace engine
