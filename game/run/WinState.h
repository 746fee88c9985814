// WinState: state of the run's machine — a won run: haptic success, the "win_<level>" event, the next level, the far
// fog, the result screen. The controller's state machine owns it; `game` points at that controller.
#pragma once

#include "game/frame/GameStateBase.h"

class WinState : public GameStateBase {
 public:
  void Enter(const std::any& data) override;
  void Execute() override;
  void Exit() override;
};
