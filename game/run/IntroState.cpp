/*
 * A state with no work of its own: entering runs only the shared base step.
 */
#include "game/run/IntroState.h"

void IntroState::Enter(const std::any& data) { GameStateBase::Enter(data); }

void IntroState::Execute() {}

void IntroState::Exit() {}
