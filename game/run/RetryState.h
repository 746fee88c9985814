// RetryState: state of the run's machine — kept for the state machine's catalogue; not registered by the controller,
// does nothing. The controller's state machine owns it; `game` points at that controller.
#pragma once

#include "game/frame/GameStateBase.h"

class RetryState : public GameStateBase {
 public:
  void Enter(const std::any& data) override;
  void Execute() override;
  void Exit() override;
};
