/*
 * A state with no work of its own; what pausing does lies in the controller.
 */
#include "game/run/PauseState.h"

void PauseState::Enter(const std::any& data) { GameStateBase::Enter(data); }

void PauseState::Execute() {}

void PauseState::Exit() {}
