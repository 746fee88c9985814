// GameStateBase: base of the states of a run. Enter keeps the owner when it is the run
// controller (passed as Gameplay*), none otherwise; derived states call it first. The run
// controller owns the machine that owns the states, so `game` never outlives its target.
#pragma once

#include "game/frame/State.h"

class Gameplay;

class GameStateBase : public State {
 public:
  void Enter(const std::any& data) override;

  Gameplay* game = nullptr;
};
