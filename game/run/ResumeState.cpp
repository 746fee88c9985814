/*
 * A state with no work of its own; entering runs only the base step.
 */
#include "game/run/ResumeState.h"

void ResumeState::Enter(const std::any& data) { GameStateBase::Enter(data); }

void ResumeState::Execute() {}

void ResumeState::Exit() {}
