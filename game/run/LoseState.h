// LoseState: state of the run's machine — a lost run: the "lose_<level>" event, the result screen, the loss sound,
// haptic failure. The controller's state machine owns it; `game` points at that controller.
#pragma once

#include "game/frame/GameStateBase.h"

class LoseState : public GameStateBase {
 public:
  void Enter(const std::any& data) override;
  void Execute() override;
  void Exit() override;
};
