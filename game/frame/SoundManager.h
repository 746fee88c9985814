// SoundManager: plays short sound effects by clip name through one audio source on its own
// object (found or added when created). Clips are loaded from "<resourceFolder>/<name>" ahead
// (Preload, when a run is built) or on first use, and cached for the World's life (Resources
// owns them). Nothing runs per frame.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "game/frame/Singleton.h"

class SoundManager : public Singleton<SoundManager> {
  ENGINE_COMPONENT(SoundManager)
 public:
  engine::Ref<engine::AudioSource> sfxAS;
  // Asset folder of the clips.
  std::string resourceFolder = "Sounds";

  // Plays clip key once at volume (0..1) over whatever is playing. Nothing when the sound
  // setting is off (no clip is loaded then); a missing clip logs "<folder>/<key> not exist"
  // on every call and plays nothing; a clip whose file could not be read (its loader named the
  // file once) plays nothing from then on, without another line.
  void PlaySFX(const std::string& key, float volume);
  // Loads and caches the clips of keys ahead of their first PlaySFX, so a pickup never reads
  // and decodes a file in the middle of a run. Missing clips are skipped without a message
  // (PlaySFX still reports them when played); nothing is loaded while the sound setting is off.
  void Preload(std::span<const char* const> keys);
  // Creates the clip cache if it does not exist yet.
  void Serialize();

  void Awake() override;
  void Reflect(engine::Reflector& r) override;

 private:
  using ClipMap = std::map<std::string, engine::Ref<engine::AudioClip>>;
  ClipMap& Dict();

  std::optional<ClipMap> dict;
  // "<folder>/<key>" of the clips whose files exist but could not be read.
  std::set<std::string> failed_;
};
