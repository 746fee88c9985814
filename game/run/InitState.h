// InitState: state of the run's machine — before the run starts: builds the run on Enter, lets the player drag each
// frame. The controller's state machine owns it; `game` points at that controller.
#pragma once

#include "game/frame/GameStateBase.h"

class InitState : public GameStateBase {
 public:
  void Enter(const std::any& data) override;
  void Execute() override;
  void Exit() override;
};
