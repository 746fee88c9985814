// PlayState: state of the run's machine — the run: one controller frame, then the drag steering until the landing
// begins. The controller's state machine owns it; `game` points at that controller.
#pragma once

#include "game/frame/GameStateBase.h"

class PlayState : public GameStateBase {
 public:
  void Enter(const std::any& data) override;
  void Execute() override;
  void Exit() override;
};
