// GameConstanst: gameplay constants shared by code (object layers, tags, fog distances, start
// distance, reward multiplier). Fixed at compile time; nothing owns or changes them at run time.
#pragma once

#include <string>

struct GameConstanst {
  // Object layers: 5 is the user interface, 8 to 11 are the game's own layers.
  static constexpr int Gameplay = 8;
  static constexpr int Player = 9;
  static constexpr int Element = 10;
  static constexpr int Obstacle = 11;
  // Given, recursively, to skin preview models shown inside screens.
  static constexpr int UILayer = 5;
  static inline const std::string ObstacleTag = "Obstacle";

  // Fog targets in world units. Near and far hold the same numbers, so the fades between them
  // leave the fog unchanged; both pairs exist so either can be tuned on its own.
  static constexpr float FogStartDistanceNear = 80;
  static constexpr float FogEndDistanceNear = 150;
  static constexpr float FogStartDistanceFar = 80;
  static constexpr float FogEndDistanceFar = 150;

  static constexpr float FlyHeight = 5;
  // Distance along the first track segment where a run places the character (world units).
  static constexpr float StartPosition = 6;
  // Gem multiplier of the win reward.
  static constexpr int COIN_MUL_VALUE = 5;
  static constexpr float START_JUMP_VELOCITY = 10.5f;
  static constexpr float JUMP_GRAVITY = 16;
};
