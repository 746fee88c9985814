// SceneID: the game's screens. A value's name is also the asset name of its screen
// (assets/Scenes/<Name>.json), so SceneMaster loads a screen by the name of its id.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Reflect.h"

enum class SceneID : int32_t {
  Main = 0,      // the first screen the app opens (start-up plus the gameplay content); never opened by code
  Gameplay = 1,  // reloaded after every result and meta screen
  Home = 2,
  Result = 3,
  RewardSkin = 4,
  ChestRoom = 5,
  Settings = 6,  // never opened by code
  Shop = 7,
};

ENGINE_ENUM_NAMES(SceneID, "Main", "Gameplay", "Home", "Result", "RewardSkin", "ChestRoom", "Settings", "Shop")

// The name of scene's value, which is its screen's asset name ("" for a value outside the list).
std::string SceneName(SceneID scene);
