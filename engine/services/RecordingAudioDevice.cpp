/*
 * Logs one-shots as a list of plays and music as its current state only. PlayOneShot and Prepare
 * both go through KeptPath, so plays can hold views instead of copying the path each time.
 */
#include "engine/services/RecordingAudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Room for a run's one-shots (a run plays a few tens; the simulator clears the list per run).
constexpr size_t RESERVED_PLAYS = 256;
}  // namespace

RecordingAudioDevice::RecordingAudioDevice() { plays_.reserve(RESERVED_PLAYS); }

std::string_view RecordingAudioDevice::KeptPath(const AudioClip& clip) {
  const std::string& path = clip.assetPath();
  // Matches by path text, so two clips with the same path share one entry.
  for (const std::string& kept : paths_)
    if (kept == path) return kept;
  return paths_.emplace_back(path);
}

void RecordingAudioDevice::Prepare(const AudioClip& clip) { KeptPath(clip); }

void RecordingAudioDevice::PlayOneShot(const AudioClip& clip, float volume) {
  // With no current World the play is still kept, at time 0.
  World* w = World::CurrentOrNull();
  plays_.push_back({Ref<const AudioClip>(&clip), KeptPath(clip), Clamp01(volume), w ? w->time().time : 0.0});
}

void RecordingAudioDevice::PlayMusic(const AudioClip* clip) {
  music_ = Ref<const AudioClip>(clip);
  musicPath_ = clip ? clip->assetPath() : std::string();
  // A null clip clears the music and its path without counting as a start.
  if (clip) ++musicStarts_;
}

const AudioClip* RecordingAudioDevice::music() const { return music_.Get(); }

void RecordingAudioDevice::SetMusicVolume(float volume, float) { musicVolume_ = Clamp01(volume); }

int RecordingAudioDevice::Count(std::string_view clipPath) const {
  int n = 0;
  for (const Play& p : plays_)
    if (p.clipPath == clipPath) ++n;
  return n;
}

}  // namespace engine
