// AssetManager: finds the level templates ("Levels/Level<N>"). A Singleton manager; the templates
// it answers belong to the World's resources (callers Instantiate them). Nothing runs per frame.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "game/frame/Singleton.h"

class AssetManager : public Singleton<AssetManager> {
  ENGINE_COMPONENT(AssetManager)
 public:
  // Number of level templates the player's level cycles through.
  static constexpr int levelCount = 60;

  // The template for the player's level (Profile.Level): number ((level - 1) rem 60) + 1 with
  // the remainder keeping the dividend's sign (1..60 map to themselves, 61 to 1, 0 to 0).
  // nullptr when there is no template at that path.
  engine::GameObject* GetLevel();
  // The template "Levels/Level<level>", without wrapping; nullptr when there is none.
  engine::GameObject* GetLevel(int level);
  // GetLevel(), and when that template is missing logs an error naming it and answers the first
  // level's template instead, so a run always has a level when Level1 exists.
  engine::GameObject* GetLevelOrFirst();

  // The level number GetLevel() loads for the player's level `level`.
  static int LevelNumber(int level) { return static_cast<int>((static_cast<long long>(level) - 1) % levelCount) + 1; }
  // "Levels/Level<number>".
  static std::string LevelPath(int number) { return "Levels/Level" + std::to_string(number); }
};
