#include "game/frame/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/frame/SoundSwitch.h"

void SoundManager::Awake() {
  if (sfxAS) return;
  if (auto* source = GetComponent<engine::AudioSource>())
    sfxAS = source;
  else
    sfxAS = &gameObject().AddComponent<engine::AudioSource>();
}

void SoundManager::Reflect(engine::Reflector& r) {
  Singleton<SoundManager>::Reflect(r);
  Field(r, "sfxAS", sfxAS);
  Field(r, "resourceFolder", resourceFolder);
}

void SoundManager::Serialize() {
  if (!dict) dict.emplace();
}

SoundManager::ClipMap& SoundManager::Dict() {
  Serialize();
  return *dict;
}

void SoundManager::Preload(std::span<const char* const> keys) {
  const SoundSwitch* settings = SoundSwitch::Current();
  if (!settings || !settings->SoundOn()) return;
  engine::Resources& resources = engine::World::Current().resources();
  for (const char* key : keys) {
    auto cached = Dict().find(key);
    if (cached != Dict().end() && cached->second) continue;
    if (engine::AudioClip* clip = resources.Load<engine::AudioClip>(resourceFolder + "/" + key)) Dict()[key] = clip;
  }
}

void SoundManager::PlaySFX(const std::string& key, float volume) {
  const SoundSwitch* settings = SoundSwitch::Current();
  if (!settings || !settings->SoundOn()) return;

  engine::AudioClip* clip = nullptr;
  auto cached = Dict().find(key);
  if (cached != Dict().end()) clip = cached->second.Get();
  if (!clip) {
    const std::string path = resourceFolder + "/" + key;
    if (failed_.count(path)) return;
    engine::Resources& resources = engine::World::Current().resources();
    clip = resources.Load<engine::AudioClip>(path);
    if (!clip) {
      // A file that is there but could not be read was named by its loader already: it stays
      // silent from now on instead of being called missing at every play.
      if (resources.Exists(path))
        failed_.insert(path);
      else
        engine::Log::Error(path + " not exist");
      return;
    }
    Dict()[key] = clip;
  }
  if (engine::AudioSource* source = sfxAS.Get()) source->PlayOneShot(clip, volume);
}
