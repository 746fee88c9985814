#include "game/frame/SoundManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/Services.h"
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
  engine::World& world = engine::World::Current();
  engine::Resources& resources = world.resources();
  for (const char* key : keys) {
    engine::AudioClip* clip = nullptr;
    if (auto cached = Dict().find(key); cached != Dict().end()) clip = cached->second.Get();
    if (!clip) clip = resources.Load<engine::AudioClip>(resourceFolder + "/" + key);
    if (!clip) continue;
    Dict()[key] = clip;
    // Readied for the device too (converted, or its name noted), so its first play in the run
    // costs the frame nothing.
    world.services().audio().Prepare(*clip);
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
