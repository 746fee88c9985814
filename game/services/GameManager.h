// GameManager: the start-up component placed in the first screen the app opens (Main). When its
// object is created it fixes the target frame rate at 60, moves its object into the persistent
// scene and runs Init: the analytics conversion task and the ad controller's start-up. Nothing
// runs per frame. GameManager::Initialized() is per World.
#pragma once

#include "engine/core/Component.h"

class GameManager : public engine::Component {
  ENGINE_COMPONENT(GameManager)
 public:
  static constexpr int TARGET_FRAME_RATE = 60;

  // Starts the analytics conversion request and the ad controller (which ignores repeats).
  void Init();
  // True once an Init has run in the current World.
  static bool Initialized();

  void Awake() override;
};

// Per-World home of GameManager::Initialized().
struct GameManagerStatics {
  bool Initialized = false;
};
