/*
 * Turns the player's level into a template path and loads it through the current World's
 * resources. The two GetLevel overloads stay silent on failure, and GetLevelOrFirst adds the
 * fallback and the log line.
 */
#include "game/track/AssetManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/persistence/Profile.h"

engine::GameObject* AssetManager::GetLevel() {
  Profile* profile = Profile::Instance();
  return GetLevel(LevelNumber(profile ? profile->Level() : 1));
}

engine::GameObject* AssetManager::GetLevel(int level) {
  // A missing template answers nullptr without a message: the caller decides what to say.
  return engine::World::Current().resources().LoadTemplate(LevelPath(level));
}

engine::GameObject* AssetManager::GetLevelOrFirst() {
  Profile* profile = Profile::Instance();
  const int level = profile ? profile->Level() : 1;
  // Level 61 wraps to 1 here, while level 0 stays 0 and so asks for "Levels/Level0".
  const int number = LevelNumber(level);
  if (engine::GameObject* found = GetLevel(number)) return found;
  engine::GameObject* first = GetLevel(1);
  // Asked only after loading failed, to tell a template that is present but unloadable from one
  // that is absent.
  const bool exists = engine::World::Current().resources().Exists(LevelPath(number));
  engine::Log::Error("AssetManager: " +
                     std::string(exists ? "the level template \"" + LevelPath(number) + "\" failed to load"
                                        : "no level template \"" + LevelPath(number) + "\"") +
                     " for level " + std::to_string(level) +
                     (first ? "; the first level \"" + LevelPath(1) + "\" is used instead"
                            : "; the first level \"" + LevelPath(1) + "\" cannot be loaded either"));
  return first;
}
