/*
 * A state with no work of its own; entering runs only the base step.
 */
#include "game/run/RetryState.h"

void RetryState::Enter(const std::any& data) { GameStateBase::Enter(data); }

void RetryState::Execute() {}

void RetryState::Exit() {}
